/*
 * Tests how a repository's settings pass between memory and the `krel-settings` file in its git
 * directory. The tests build a fixture around a throwaway repository and either write raw JSON for
 * a module to load, or change values through `modify` and write them out with `save`. Results are
 * then read back through a new module, which has to take them from disk, or as plain JSON where
 * the exact keys matter. Damaged files, failed writes, a pending merge message and parallel use
 * are covered as well.
 */
#include "Git/Repository/GitModule.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <thread>

using namespace krel;

using krel::test::LogCapture;
using krel::test::TestRepo;
using Values = RepositorySettings::Values;

namespace {

// The members initialise in declaration order: `gitDir` is derived from `repo` and `settingsFile`
// from `gitDir`, so they cannot be reordered.
struct SettingsFileFixture {
    TestRepo repo;
    QString gitDir = QString::fromStdString(repo.gitDir());
    QString settingsFile = QDir(gitDir).filePath("krel-settings");

    // Builds a new module per call, so settings changed through one module reach another one only
    // by way of the file.
    std::shared_ptr<GitModule> module() const
    {
        return std::make_shared<GitModule>(QString::fromStdString(repo.path()), gitDir);
    }
    void writeSettings(const QByteArray& bytes) const
    {
        // `WriteOnly` truncates, so a second call replaces the content. The data is flushed when
        // `file` goes out of scope, before a test loads it. A failed assertion leaves just this
        // helper, not the calling test.
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& path) const
    {
        // A file that cannot be opened reads as empty bytes, which `savedObject` in turn shows as
        // an empty object.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject savedObject() const { return QJsonDocument::fromJson(readFile(settingsFile)).object(); }
    // Returns a copy, because the temporary module is gone once the call ends.
    Values loadFresh() const { return module()->settings().values(); }
};

} // namespace

TEST(RepositorySettings, MissingFileGivesDefaults)
{
    SettingsFileFixture f;
    const Values v = f.loadFresh();
    EXPECT_EQ(v, Values{});
    EXPECT_EQ(v.tabWidth, 4);
    EXPECT_TRUE(v.showBugtrackerLinks);
    EXPECT_FALSE(v.expandedSidebarItems);
    EXPECT_FALSE(v.signingKey);
}

TEST(RepositorySettings, EveryKeyRoundTripsAndUnknownKeysSurvive)
{
    SettingsFileFixture f;
    // One unknown key holds a nested object, to show that unknown data is carried over whole and
    // not just when it is a plain string.
    f.writeSettings(R"({"tabWidth":2,"futureOption":{"nested":[1,2]},"anotherOne":"kept"})");
    auto module = f.module();
    // Each field gets a value other than its default, so a key that is not written or not read
    // back makes the comparison with `v` fail.
    Values v;
    v.draftMessage = "draft\nwith body";
    v.amendDraft = RepositorySettings::AmendDraft{QString(40, u'b'), "reworded"};
    v.expandedSidebarItems = QList<ExpandedOutlineViewItem>{{"Branches", {{"feature", {}}}}, {"Tags", {}}};
    v.recentRevisionSearchQueries = {{RevisionSearchQuery::Type::diffPath, RevisionSearchQuery::Scope::currentBranch, "src/"},
                                     {RevisionSearchQuery::Type::author, RevisionSearchQuery::Scope::repository, "ann"}};
    v.signingKey = "ABCDEF01";
    v.signOff = true;
    v.pinnedReferences = {"refs/heads/main"};
    v.filterReferences = {"refs/heads/a", "refs/heads/b"};
    v.hiddenReferences = {"refs/tags/old"};
    v.tabWidth = 8;
    v.hideTags = true;
    v.hideStashes = true;
    v.showBugtrackerLinks = false;
    v.trustSharedCommands = true;
    v.trustedSharedCommandsDigest = QString(64, u'a');
    v.recentRemote = "origin";
    v.pushLastCustomRefspec = "HEAD:refs/for/main";
    v.leanBranchingMainBranch = "develop";
    v.leanBranchingNoFastForward = true;
    v.hideUntrackedFiles = true;
    v.recentNewBranchPrefix = "feature/";
    v.mergeType = 3;
    module->settings().modify([&](Values& values) { values = v; });
    RepositorySettings::save(*module);

    EXPECT_EQ(f.loadFresh(), v);
    // Unknown keys have no field in `Values`, so they can be checked only in the raw JSON.
    const QJsonObject saved = f.savedObject();
    EXPECT_EQ(saved.value("futureOption").toObject().value("nested").toArray().size(), 2);
    EXPECT_EQ(saved.value("anotherOne").toString(), "kept");
    EXPECT_EQ(saved.size(), 24); // twenty-two keys of this version and two of a newer one

    module->settings().modify([](Values& values) { values = Values{}; });
    RepositorySettings::save(*module);
    const QJsonObject defaults = f.savedObject();
    // `isNull` is false for a key that is absent, since `value` then gives undefined. The test
    // therefore demands that unset options are written as an explicit null.
    for (const char* key : {"amendDraft", "signingKey", "expandedSidebarItems", "recentRemote", "recentNewBranchPrefix",
                            "trustedSharedCommandsDigest", "mergeType"})
        EXPECT_TRUE(defaults.value(key).isNull()) << key;
    EXPECT_EQ(f.loadFresh(), Values{});

    // Rewriting keeps the file's permissions.
    QFile::setPermissions(f.settingsFile, QFile::ReadOwner | QFile::WriteOwner);
    RepositorySettings::save(*module);
    // The mask keeps the owner, group and other bits and drops Qt's separate "user" bits (0x0700),
    // which describe the current user's access and would upset the comparison.
    EXPECT_EQ(QFile::permissions(f.settingsFile) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(RepositorySettings, DecodingKeepsWhatIsWellFormed)
{
    SettingsFileFixture f;
    f.writeSettings(R"({
        "tabWidth": "8",
        "starredReferences": ["a"], "pinnedReferences": ["b"],
        "expandedSidebarItems": [{"title": "one", "children": []}, {"title": "two"},
                                 {"title": "three", "children": [{"title": "child", "children": []}, 7]}],
        "recentRevisionSearchQueries": [{"type": "message", "scope": "everywhere", "searchString": "x"},
                                        {"type": "message", "scope": "repository", "searchString": "y"}],
        "signOff": 1
    })");
    auto module = f.module();
    const Values v = module->settings().values();
    // Wrong types are not converted: the string "8" leaves the default of 4, and below, the number
    // 1 does not switch `signOff` on.
    EXPECT_EQ(v.tabWidth, 4);
    // When both keys hold arrays, `starredReferences` wins over `pinnedReferences`.
    EXPECT_EQ(v.pinnedReferences, QStringList{"a"});
    // A bad entry is dropped alone: "two" goes because it has no `children`, while "three" stays
    // and loses just the stray 7.
    EXPECT_EQ(v.expandedSidebarItems,
              (QList<ExpandedOutlineViewItem>{{"one", {}}, {"three", {{"child", {}}}}}));
    // The query with the unknown scope "everywhere" is dropped, the one after it is kept.
    ASSERT_EQ(v.recentRevisionSearchQueries.size(), 1);
    EXPECT_EQ(v.recentRevisionSearchQueries[0].searchString, "y");
    EXPECT_FALSE(v.signOff);

    // Saving moves the list to `pinnedReferences` and removes the key it was read from, so the
    // next load finds a single source.
    RepositorySettings::save(*module);
    const QJsonObject saved = f.savedObject();
    EXPECT_EQ(saved.value("pinnedReferences").toArray(), QJsonArray{"a"});
    EXPECT_FALSE(saved.contains("starredReferences"));

    // A `starredReferences` that is not an array does not count, and the value falls back to
    // `pinnedReferences`.
    f.writeSettings(R"({"starredReferences": "a", "pinnedReferences": ["b"]})");
    EXPECT_EQ(f.loadFresh().pinnedReferences, QStringList{"b"});
}

TEST(RepositorySettings, MalformedFileIsLoggedAndKeptAside)
{
    // The first sample is cut off and is not JSON at all; the second is valid JSON whose root is
    // an array instead of an object. Both must be treated as malformed.
    for (const QByteArray& content : {QByteArray(R"({"tabWidth": 8,)"), QByteArray("[1, 2]")}) {
        SettingsFileFixture f;
        f.writeSettings(content);
        LogCapture log(krel::LogLevel::Error);
        auto module = f.module();
        EXPECT_EQ(module->settings().values(), Values{});
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages()[0].startsWith("Cannot parse settings in '")) << log.messages()[0].toStdString();

        module->settings().modify([](Values& v) { v.tabWidth = 3; });
        RepositorySettings::save(*module);
        // After the save the old bytes must be found unchanged under `.malformed`, while the
        // settings file itself holds the new, loadable values.
        EXPECT_EQ(f.readFile(f.settingsFile + ".malformed"), content);
        EXPECT_EQ(f.loadFresh().tabWidth, 3);
    }
}

TEST(RepositorySettings, ConcurrentFirstReadsAndSavesLoseNothing)
{
    SettingsFileFixture f;
    auto module = f.module();
    constexpr int threads = 8;
    // Sized before the threads start, so that each one writes its own slot and the vector is never
    // reallocated under them.
    std::vector<RepositorySettings*> seen(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            // All threads may ask for the settings for the first time at once, yet must get the
            // same object; the pointers are compared after the join.
            seen[i] = &module->settings();
            for (int k = 0; k < 10; ++k) {
                // The names are unique, from t0-0 to t7-9, so a lost update shows up as a count
                // below 8 * 10 = 80.
                module->settings().modify(
                    [&](Values& v) { v.hiddenReferences.append(QString("refs/heads/t%1-%2").arg(i).arg(k)); });
                RepositorySettings::save(*module);
            }
        });
    for (auto& worker : workers)
        worker.join();
    for (auto* settings : seen)
        EXPECT_EQ(settings, seen[0]);
    // Counts what is on disk, so a save that wrote an older state after a newer one would be
    // noticed too.
    EXPECT_EQ(f.loadFresh().hiddenReferences.size(), threads * 10);
}

TEST(RepositorySettings, DraftIsKeptWhileAMergeMessageIsPending)
{
    SettingsFileFixture f;
    auto module = f.module();
    QFile mergeMessage(QDir(f.gitDir).filePath("MERGE_MSG"));
    ASSERT_TRUE(mergeMessage.open(QIODevice::WriteOnly));
    mergeMessage.write("Merge branch 'x'\n");
    // Closing flushes the text, so that `saveDraftMessage` sees a file that is not empty.
    mergeMessage.close();
    RepositorySettings::saveDraftMessage(*module, "typed");
    EXPECT_EQ(module->settings().values().draftMessage, "");
    EXPECT_FALSE(QFile::exists(f.settingsFile));

    // The file still exists but is now empty, which no longer counts as a pending message, so the
    // same draft is stored.
    ASSERT_TRUE(mergeMessage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mergeMessage.close();
    RepositorySettings::saveDraftMessage(*module, "typed");
    EXPECT_EQ(f.loadFresh().draftMessage, "typed");
}

TEST(RepositorySettings, FailedWriteIsLoggedAndKeptInMemory)
{
    SettingsFileFixture f;
    auto module = f.module();
    module->settings().modify([](Values& v) { v.tabWidth = 6; });
    ASSERT_TRUE(QDir(f.gitDir).mkdir("krel-settings")); // the file cannot be replaced
    LogCapture log(krel::LogLevel::Error);
    RepositorySettings::save(*module);
    // Exactly two errors are expected, of which just the first has its text checked.
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_TRUE(log.messages()[0].startsWith("Cannot write settings to 'file://")) << log.messages()[0].toStdString();
    EXPECT_EQ(module->settings().values().tabWidth, 6);
}
