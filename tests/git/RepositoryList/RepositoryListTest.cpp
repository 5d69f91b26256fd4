/*
 * Tests the list of known repositories: its TOML file, the import from an older JSON file, and the
 * operations on entries, aliases, opening times, ignored paths and source folders. The tests work
 * in a temporary folder whose `open` builds and loads a list, so opening twice acts like a restart
 * of the program. Changes made through the list reach the file with `save`, while an import is
 * written during loading. Paths are plain strings that mostly need not exist on disk.
 */
#include "Git/RepositoryList/RepositoryList.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

// A list kept in a private folder, with its own settings file for the legacy import.
struct ListFolder {
    // Must stay the first member: the paths below are derived from it, and it is destroyed last.
    TempDir dir;
    QString toml = QString::fromStdString(dir.file("repositories.toml"));
    QString json = QString::fromStdString(dir.file("repositories.json"));
    UserDefaults defaults{QString::fromStdString(dir.file("settings.ini"))};

    // Each call gives an independent list on the same files, so a second one knows just what was
    // saved.
    std::unique_ptr<RepositoryList> open()
    {
        auto list = std::make_unique<RepositoryList>(toml, json, defaults);
        list->load();
        return list;
    }
};

// Keeps the order of the entries, which several tests check.
QStringList pathsOf(const QList<RepositoryEntry>& entries)
{
    QStringList paths;
    for (const RepositoryEntry& entry : entries)
        paths.append(entry.path);
    return paths;
}

} // namespace

TEST(RepositoryList, SaveAndReloadKeepEverythingAndPythonReadsTheFile)
{
    ListFolder folder;
    auto list = folder.open();
    // The first folder has no trailing slash and the second has one; after reloading both have
    // exactly one.
    list->setSourceDirs({"/home/me/src", "/home/me/work/"});
    list->setScanDepth(7);
    // The quotes and the accented letter test the escaping in the file. False adds the paths
    // without an opening time.
    list->addRepositories({"/home/me/src/app", "/home/me/src/lib", "/home/me/src/\"quoted\" é"}, false);
    list->setAlias("Main App", "/home/me/src/app");
    list->markOpened("/home/me/src/lib");
    // This path was never in the list, yet it has to end up among the ignored ones.
    list->removeRepositories({"/home/me/src/gone"});
    list->save();

    auto reloaded = folder.open();
    EXPECT_EQ(reloaded->sourceDirs(), QStringList({"/home/me/src/", "/home/me/work/"}));
    EXPECT_EQ(reloaded->scanDepth(), 7);
    EXPECT_EQ(reloaded->ignore(), QStringList({"/home/me/src/gone"}));
    EXPECT_EQ(reloaded->repositories(), list->repositories());
    ASSERT_TRUE(reloaded->repository("/home/me/src/lib")->opened.has_value());

    // Reads the file with an independent TOML parser, so that a mistake made alike in writing and
    // reading does not go unnoticed.
    const RunResult python = runProgram(
        {"python3", "-c",
         "import sys, tomllib, json\n"
         "print(json.dumps(tomllib.load(open(sys.argv[1], 'rb')), sort_keys=True))",
         folder.toml.toStdString()},
        folder.dir.path());
    ASSERT_EQ(python.exitCode, 0) << python.err;
    EXPECT_NE(python.out.find("Main App"), std::string::npos) << python.out;
    EXPECT_NE(python.out.find("\\\"quoted\\\" \\u00e9"), std::string::npos) << python.out;
}

TEST(RepositoryList, FileRoundTripEdges)
{
    ListFolder folder;
    auto list = folder.open();
    list->setScanDepth(20);
    list->addRepositories({"/r/a", "/r/b"}, false);
    list->setAlias("", "/r/a");
    list->save();
    auto reloaded = folder.open();
    // 20 once meant "unlimited" and is stored as the default; an empty alias cannot be stored.
    EXPECT_EQ(reloaded->scanDepth(), 5);
    EXPECT_FALSE(reloaded->repository("/r/a")->alias.has_value());
}

TEST(RepositoryList, FirstStartWithoutFilesStartsEmptyAndWritesNothing)
{
    ListFolder folder;
    // No list yet is normal, not a fault to warn of.
    LogCapture log(LogLevel::Warning);
    auto list = folder.open();
    EXPECT_TRUE(list->repositories().isEmpty());
    EXPECT_EQ(list->scanDepth(), 5);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join("\n").toStdString();
    // Loading alone must not create the file.
    EXPECT_FALSE(QFile::exists(folder.toml));
}

TEST(RepositoryList, UnreadableFileIsKeptAsideAndNotOverwritten)
{
    ListFolder folder;
    writeFile(folder.toml.toStdString(), "this is [not toml");
    LogCapture log(LogLevel::Error);
    auto list = folder.open();
    EXPECT_TRUE(list->repositories().isEmpty());
    // The dot does not match a line break, so the pattern asks for the file's address on the first
    // line with a break after it.
    EXPECT_EQ(log.messages().filter(QRegularExpression("^failed to load repos from file://.*\n")).size(), 1)
        << log.messages().join("\n").toStdString();
    // The suffix after `corrupt-` is not fixed, so the file is looked up by pattern.
    const QStringList aside = QDir(QString::fromStdString(folder.dir.path()))
                                  .entryList({"repositories.toml.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The list stays usable after the failed load; saving it must leave the copy set aside
    // untouched.
    list->addRepositories({"/x"}, false);
    list->save();
    EXPECT_EQ(fileBytes(folder.dir.file(aside.first().toStdString())), "this is [not toml");
}

TEST(RepositoryList, LegacyImport)
{
    ListFolder folder;
    writeFile(folder.json.toStdString(), R"({"repositories": [
        {"id": 1, "path": "/src/app", "name": "app", "lastAccessTime": 1700000000.75},
        {"id": 2, "parentId": 1, "path": "file:///src/lib/", "name": "Library"},
        {"id": "three", "path": "/src/bad", "name": "bad"}
    ], "other": true})");
    folder.defaults.set(PreferenceKey::defaultSourceFolder, QString("/src"));
    LogCapture log(LogLevel::Warning);
    auto list = folder.open();
    ASSERT_EQ(pathsOf(list->repositories()), QStringList({"/src/app", "/src/lib"}));
    // The name "app" equals the folder name and gives no alias, whereas "Library" does. The time
    // 1700000000.75 is cut to whole seconds.
    EXPECT_EQ(list->repositories()[0], (RepositoryEntry{"/src/app", std::nullopt, 1700000000}));
    EXPECT_EQ(list->repositories()[1], (RepositoryEntry{"/src/lib", QString("Library"), std::nullopt}));
    // The source folder comes from the preferences, not from the JSON file, and gains its trailing
    // slash.
    EXPECT_EQ(list->sourceDirs(), QStringList({"/src/"}));
    // An import sets a depth of 6, where a new list has 5.
    EXPECT_EQ(list->scanDepth(), 6);
    EXPECT_EQ(log.messages(LogLevel::Warning).filter("Cannot parse Repository in ").size(), 1);
    // Loading has already written the new file, without a call to `save`.
    EXPECT_TRUE(QFile::exists(folder.toml));
    // Once the new file exists, the old one is no longer read.
    QFile::remove(folder.json);
    EXPECT_EQ(pathsOf(folder.open()->repositories()), QStringList({"/src/app", "/src/lib"}));
}

TEST(RepositoryList, LegacyFileThatIsNoObjectLeavesTheListEmpty)
{
    ListFolder folder;
    writeFile(folder.json.toStdString(), "[1, 2]");
    LogCapture log(LogLevel::Error);
    EXPECT_TRUE(folder.open()->repositories().isEmpty());
    EXPECT_TRUE(log.messages().join("\n").contains("Json is not an object"));
    // A failed import writes no new file, so it is not taken for a finished one.
    EXPECT_FALSE(QFile::exists(folder.toml));
}

TEST(RepositoryList, Operations)
{
    ListFolder folder;
    auto list = folder.open();
    // Taken before the list is touched, so an opening time in whole seconds can equal it but not
    // precede it.
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    // The same path twice in one call gives one entry.
    list->addRepositories({"/s/new", "/s/new"}, false);
    EXPECT_EQ(pathsOf(list->repositories()), QStringList({"/s/new"}));
    EXPECT_FALSE(list->repository("/s/new")->opened);

    list->setAlias("Alias", "/s/new");
    const RepositoryEntry opened = list->markOpened("/s/new");
    list->markOpened("/s/new");
    EXPECT_EQ(list->repositories().size(), 1);
    EXPECT_EQ(opened.alias, QString("Alias"));
    EXPECT_GE(*opened.opened, before);
    // Adding a listed path again with false does not clear its opening time.
    list->addRepositories({"/s/new"}, false);
    EXPECT_EQ(list->repository("/s/new")->opened, opened.opened);

    // The two Unicode forms of one name are one path.
    const QString composed = QString::fromUtf8("/s/caf\u00e9");
    list->addRepositories({composed, composed.normalized(QString::NormalizationForm_D)}, false);
    // The two are "/s/new" and a single entry for both spellings of the other name.
    EXPECT_EQ(list->repositories().size(), 2);
    EXPECT_TRUE(list->repository(composed.normalized(QString::NormalizationForm_D)));

    // An alias equal to the folder name says nothing new, so it is removed instead of stored.
    list->setAlias("new", "/s/new");
    EXPECT_FALSE(list->repository("/s/new")->alias);
    // Setting an alias does not add a path to the list. The display name of an unlisted path is
    // its last component.
    list->setAlias("x", "/not/listed");
    EXPECT_FALSE(list->repository("/not/listed"));
    EXPECT_EQ(list->displayName("/not/listed"), "listed");
}

TEST(RepositoryList, RecentRepositories)
{
    ListFolder folder;
    auto list = folder.open();
    list->addRepositories({"/a", "/b", "/c", "/d"}, false);
    // Entries that were never opened do not count as recent, whatever the limit.
    EXPECT_TRUE(list->recentRepositories(8).isEmpty());
    list->addRepositories({"/c", "/b"}, true); // same time: list order
    list->markOpened("/d");
    EXPECT_EQ(list->recentRepositories(0), QList<RepositoryEntry>());
    const QStringList recent = pathsOf(list->recentRepositories(8));
    // "/a" is missing because it was never opened. The place of "/d" is not checked, as its time
    // may fall in the same second as the others.
    ASSERT_EQ(recent.size(), 3);
    // "/c" was passed first, but with equal times the position in the list decides.
    EXPECT_LT(recent.indexOf("/b"), recent.indexOf("/c"));
    EXPECT_EQ(pathsOf(list->recentRepositories(1)).size(), 1);
}

TEST(RepositoryList, RemovingKeepsTheOrderAndIgnoresThePaths)
{
    ListFolder folder;
    auto list = folder.open();
    list->addRepositories({"/s/a", "/s/b", "/s/c"}, false);
    list->removeRepositories({"/s/b"});
    EXPECT_EQ(pathsOf(list->repositories()), QStringList({"/s/a", "/s/c"}));
    // Removing also ignores the path, so that a later scan does not bring it back.
    EXPECT_EQ(list->ignore(), QStringList({"/s/b"}));
}

TEST(RepositoryList, IgnoringAFolderStaysInItsSourceFolder)
{
    ListFolder folder;
    auto list = folder.open();
    list->setSourceDirs({"/a/", "/b/"});
    list->addRepositories({"/a/group/x", "/b/group/y", "/a/groupie/z", "/a/group/deep/w"}, false);
    // Takes out what lies below the folder at any depth. The trailing slash protects
    // "/a/groupie/z", and "/b/group/y" belongs to another source folder. One entry for the folder
    // is stored, not one per repository.
    list->ignoreFolders({"/a/group/"});
    EXPECT_EQ(pathsOf(list->repositories()), QStringList({"/b/group/y", "/a/groupie/z"}));
    EXPECT_EQ(list->ignore(), QStringList({"/a/group/"}));
}

TEST(RepositoryList, RelativeFolder)
{
    // The folder is what remains between the source folder and the repository's own name:
    // "/Users/me/src/group/sub/repo" loses "/Users/me/src/" and "repo", leaving "group/sub". With
    // nested source folders the first match in the list wins, so "/a/b/r" gives "b" or nothing
    // depending on their order. "/ab/r" does not match "/a/".
    const struct {
        QString path;
        QStringList sourceDirs;
        std::optional<QString> folder;
    } cases[] = {
        {"/Users/me/src/group/sub/repo", {"/Users/me/src/"}, QString("group/sub")},
        {"/Users/me/src/repo", {"/Users/me/src/"}, std::nullopt},
        {"/elsewhere/repo", {"/Users/me/src/"}, std::nullopt},
        {"/a/b/r", {"/a/", "/a/b/"}, QString("b")},
        {"/a/b/r", {"/a/b/", "/a/"}, std::nullopt},
        {"/ab/r", {"/a/"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepositoryList::relativeFolder(c.path, c.sourceDirs), c.folder) << c.path.toStdString();
    EXPECT_EQ(RepositoryList::normalizedDirectoryPaths({"/a", "/b/"}), QStringList({"/a/", "/b/"}));
}
