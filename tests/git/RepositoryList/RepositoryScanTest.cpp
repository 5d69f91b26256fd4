/*
 * Tests the search for git repositories on disk and the merging of its results into a
 * `RepositoryList`. Real repositories are created with git, and the main test compares the scan
 * with an answer worked out separately from `find` and `git rev-parse`. Further tests cover
 * ignored paths, the home folder as a source, and a source that is itself a repository. The last
 * one runs the asynchronous rescan, which needs an application object and a running event loop
 * before its callback can arrive.
 */
#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

// `QCoreApplication` keeps referring to `argc` and `argv`, so they are static and outlive the
// call. An existing application is reused, since there can be just one; the new one is left alive
// for later tests.
void ensureScanApplication()
{
    static int argc = 1;
    static char name[] = "krel_git_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

void gitInit(const std::string& path)
{
    QDir().mkpath(QString::fromStdString(path));
    const RunResult init = runProgram({"git", "init", "-q", path}, "/");
    ASSERT_EQ(init.exitCode, 0) << init.err;
}

// The scan's order is not part of what is tested, so results are compared as sets.
QSet<QString> asQSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

// The oracle: every ".git" that `find` sees within `depth` levels, kept when git takes its folder
// for a repository or worktree of its own (not a submodule), and not below another one kept.
QSet<QString> repositoriesByFind(const std::string& source, int depth)
{
    const RunResult found = runProgram(
        {"find", source, "-mindepth", "1", "-maxdepth", std::to_string(depth), "-name", ".git"}, "/");
    QStringList candidates;
    for (const std::string& line : splitLines(found.out)) {
        // Cuts the five characters of "/.git", so "/s/r1/.git" becomes "/s/r1".
        const std::string folder = line.substr(0, line.size() - 5);
        const RunResult top = runProgram({"git", "-C", folder, "rev-parse", "--show-toplevel"}, "/");
        const RunResult super =
            runProgram({"git", "-C", folder, "rev-parse", "--show-superproject-working-tree"}, "/");
        // git also searches parent folders, so the top level must be the folder itself; otherwise
        // a broken ".git" could pass thanks to a repository above it. The second command prints
        // something only for a submodule.
        if (top.exitCode == 0 && top.out == folder + "\n" && super.out.empty())
            candidates.append(QString::fromStdString(folder));
    }
    QSet<QString> kept;
    for (const QString& candidate : candidates) {
        // The added slash limits this to real parents: "/s/app" does not hide "/s/app2".
        const bool nested = std::any_of(candidates.begin(), candidates.end(), [&](const QString& other) {
            return candidate.startsWith(other + "/");
        });
        if (!nested)
            kept.insert(candidate);
    }
    return kept;
}

// Repositories at depths 1 to 6, a repository inside another, a linked worktree, a submodule, a
// ".git" without HEAD, a hidden folder and a loop of symbolic links.
struct ScanFixture {
    // `src` is built from `dir`, so `dir` has to come first.
    TempDir dir;
    std::string src = dir.file("src");
    TestRepo super;

    ScanFixture()
    {
        gitInit(src + "/r1");
        gitInit(src + "/a/r2");
        gitInit(src + "/a/b/r3");
        gitInit(src + "/a/b/c/r4");
        gitInit(src + "/a/b/c/d/r5");
        gitInit(src + "/a/b/c/d/e/r6");
        gitInit(src + "/outer");
        gitInit(src + "/outer/inner");
        gitInit(src + "/.hidden/r7");
        QDir().mkpath(QString::fromStdString(src + "/broken/.git/refs"));
        // One link points to itself, the other from inside `a` back to `a`. A walk that followed
        // them could go round in circles or report a repository twice.
        QFile::link(QString::fromStdString(src + "/loop"), QString::fromStdString(src + "/loop"));
        QFile::link(QString::fromStdString(src + "/a"), QString::fromStdString(src + "/a/back"));
        TestRepo module;
        module.commit("module", {{"m.txt", "m\n"}});
        super.commit("super", {{"s.txt", "s\n"}});
        // In a linked worktree ".git" is a file and not a folder, so the scan must accept both.
        super.addWorktree(src + "/wt", "wt");
        super.addSubmodule(module.path(), "mods/sub");
    }
};

} // namespace

TEST(RepositoryScan, FindsWhatFindAndGitAgreeOnWithinTheDepth)
{
    isolateGitEnvironment();
    ScanFixture fixture;
    // The ".git" entry itself counts as a level. For a/b/c/r4/.git that makes 5, so r4 is found at
    // depth 5, r5 needs 6 and r6 needs 7. At depth 1 just the source folder itself could match,
    // and it is no repository.
    for (int depth : {1, 5, 6, 7}) {
        const QStringList found = RepositoryScan::findRepositories(QString::fromStdString(fixture.src + "/"), {}, depth);
        // A set would hide duplicates, so the sizes are compared first.
        EXPECT_EQ(found.size(), asQSet(found).size());
        EXPECT_EQ(asQSet(found), repositoriesByFind(fixture.src, depth)) << "depth " << depth;
    }
    const QStringList five = RepositoryScan::findRepositories(QString::fromStdString(fixture.src), {}, 5);
    EXPECT_TRUE(five.contains(QString::fromStdString(fixture.src + "/a/b/c/r4")));
    EXPECT_FALSE(five.contains(QString::fromStdString(fixture.src + "/a/b/c/d/r5")));
    EXPECT_TRUE(five.contains(QString::fromStdString(fixture.src + "/wt")));
    EXPECT_TRUE(five.contains(QString::fromStdString(fixture.src + "/.hidden/r7")));
    // Started inside the superproject, the walk meets the submodule and leaves it out.
    const QString mods = QString::fromStdString(fixture.super.path() + "/mods");
    EXPECT_TRUE(RepositoryScan::findRepositories(mods, {}, 5).isEmpty());
}

TEST(RepositoryScan, SourceFolderThatIsARepositoryAndDepthZero)
{
    isolateGitEnvironment();
    TempDir dir;
    gitInit(dir.file("repo/sub"));
    gitInit(dir.file("repo"));
    const QString repo = QString::fromStdString(dir.file("repo"));
    // The source folder itself is returned, without the trailing slash it was given, and the
    // repository inside it is left out.
    EXPECT_EQ(RepositoryScan::findRepositories(repo + "/", {}, 3), QStringList({repo}));
    // The source's own ".git" already lies at level 1, so depth 0 finds nothing.
    EXPECT_TRUE(RepositoryScan::findRepositories(repo, {}, 0).isEmpty());
}

TEST(RepositoryScan, IgnoreEntriesCoverThemselvesAndWhatLiesBelow)
{
    isolateGitEnvironment();
    TempDir dir;
    for (const char* name : {"app", "app2", "group/x", "groupie/y"})
        gitInit(dir.file(std::string("s/") + name));
    const QString s = QString::fromStdString(dir.file("s"));
    // The entry for "group" covers "group/x" below it, but neither "groupie" nor "app2", which
    // merely begin with the same letters.
    const QStringList found = RepositoryScan::findRepositories(s, {s + "/app", s + "/group"}, 5);
    EXPECT_EQ(asQSet(found), QSet<QString>({s + "/app2", s + "/groupie/y"}));
    EXPECT_TRUE(RepositoryScan::isIgnored(s + "/app", {s + "/app"}));
    EXPECT_FALSE(RepositoryScan::isIgnored(s + "/app2", {s + "/app"}));
}

TEST(RepositoryScan, HomeFolderAsSourceIsSkippedWithAWarning)
{
    isolateGitEnvironment();
    TempDir dir;
    const QString home = QDir::homePath();
    // Placed where a scan of the home folder would find it, so that its absence from the result
    // shows the folder was skipped.
    gitInit(home.toStdString() + "/in-home");
    gitInit(dir.file("src/r"));
    RepositoryScanSettings settings{{home + "/", QString::fromStdString(dir.file("src/"))}, {}, 5};
    LogCapture log(LogLevel::Warning);
    EXPECT_EQ(RepositoryScan::scanSourceFolders(settings), QStringList({QString::fromStdString(dir.file("src/r"))}));
    EXPECT_TRUE(log.messages().contains("Skip scanning new repos in '" + home + "/'. Select more specific directory"));
    // The home folder is not removed with `dir`, so this must be cleaned up by hand. The checks
    // above use EXPECT, which lets the test get here even when they fail.
    QDir(home + "/in-home").removeRecursively();
}

TEST(RepositoryScan, RescanMergesSavesAndResetBringsRemovedOnesBack)
{
    isolateGitEnvironment();
    ensureScanApplication();
    TempDir dir;
    gitInit(dir.file("src/a"));
    gitInit(dir.file("src/b"));
    const QString a = QString::fromStdString(dir.file("src/a"));
    const QString b = QString::fromStdString(dir.file("src/b"));
    UserDefaults defaults(QString::fromStdString(dir.file("settings.ini")));
    const QString toml = QString::fromStdString(dir.file("repositories.toml"));
    RepositoryList list(toml, std::nullopt, defaults);
    list.setSourceDirs({QString::fromStdString(dir.file("src"))});
    // Lies outside the source folder and is not on disk, so no scan can find it; a reset has to
    // drop it.
    list.addRepositories({"/outside/repo"}, true);

    // The scan reports back through a callback, so the event loop is kept running until `done` is
    // set, for at most 15 seconds.
    auto rescan = [&](bool reset) {
        bool done = false;
        RepositoryScan::rescan(list, reset, &list, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    };
    rescan(false);
    EXPECT_TRUE(list.repository(a) && list.repository(b));
    list.setAlias("Alias", a);
    list.markOpened(a);
    // Puts `b` on the ignore list, which is why the plain rescan below does not add it again
    // although it is still on disk.
    list.removeRepositories({b});
    rescan(false);
    EXPECT_FALSE(list.repository(b));
    EXPECT_EQ(list.repository(a)->alias, QString("Alias"));

    // A reset rebuilds the list from the scan alone: `a` loses its alias and opening time, and `b`
    // returns because the ignore list is emptied.
    rescan(true);
    EXPECT_EQ(list.repository(a), (RepositoryEntry{a, std::nullopt, std::nullopt}));
    EXPECT_TRUE(list.repository(b));
    EXPECT_FALSE(list.repository("/outside/repo"));
    EXPECT_TRUE(list.ignore().isEmpty());
    // Saved before `done` ran.
    RepositoryList reloaded(toml, std::nullopt, defaults);
    reloaded.load();
    EXPECT_EQ(reloaded.repositories(), list.repositories());
}
