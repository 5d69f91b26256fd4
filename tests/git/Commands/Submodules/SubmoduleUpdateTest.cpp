/*
 * Runs adding, updating, changing the URL of and removing submodules on real repositories, and
 * reads the index, .gitmodules and the submodules' heads to see the effect. Tests that clone from
 * local folders first set git's configuration through the environment. The update test builds an
 * origin with two branches, clones it and lets a checkout move the recorded commits before the
 * update runs. In the add and remove tests the commits between the steps matter, as each operation
 * starts from the state the last one left.
 */
#include "Git/Commands/Remotes/RemoteSettings.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// Submodules here come from local folders, which git refuses to clone from unless told.
void allowFileTransport()
{
    // A count of 1 makes git read the one pair numbered 0. The variables belong to the process and
    // are not unset, so they also hold for tests that run later in it; the final 1 replaces
    // earlier values.
    setenv("GIT_CONFIG_COUNT", "1", 1);
    setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
    setenv("GIT_CONFIG_VALUE_0", "always", 1);
}

// The id is cut to its 40 digits, which drops the line end and allows comparison with the ids that
// commit() returns.
std::string headOf(TestRepo& repo, const std::string& submodule)
{
    return repo.git({"-C", submodule, "rev-parse", "HEAD"}).substr(0, 40);
}

} // namespace

TEST(SubmoduleUpdate, AfterACheckoutSkipsDirtySubmodulesAndInitialisesNewOnes)
{
    allowFileTransport();
    TestRepo lib1, lib2, lib3;
    const std::string lib1Old = lib1.commit("one", {{"x.txt", "1\n"}});
    const std::string lib2Old = lib2.commit("one", {{"y.txt", "1\n"}});
    const std::string lib3Head = lib3.commit("one", {{"z.txt", "1\n"}});

    TestRepo origin;
    origin.addSubmodule(lib1.path(), "a");
    origin.addSubmodule(lib2.path(), "b");
    origin.commit("with a and b");
    // From here main keeps the old commits of a and b, while next is to record the newer ones and
    // c.
    origin.git({"checkout", "-q", "-b", "next"});
    const std::string lib1New = lib1.commit("two", {{"x.txt", "2\n"}});
    lib2.commit("two", {{"y.txt", "2\n"}});
    // Moves the checked out submodules to the libraries' second commits, which the commit on next
    // then records.
    for (const char* path : {"a", "b"})
        origin.git({"-C", path, "pull", "-q", "origin", "main"});
    origin.addSubmodule(lib3.path(), "c");
    origin.commit("moved a and b, added c");
    // A clone starts on the branch its origin has checked out, so the work copy begins with the
    // old commits and without c.
    origin.git({"checkout", "-q", "main"});

    TempDir folder;
    origin.git({"clone", "-q", origin.path(), folder.file("work")});
    TestRepo work = TestRepo::at(folder.file("work"));
    work.git({"submodule", "update", "-q", "--init"});
    work.write("b/y.txt", "local change\n");
    // Describes the submodules as they were before the checkout. Only b, with its edited y.txt,
    // has the last flag set, and c is absent because main does not know it.
    const SubmodulesToUpdate before{{{"a", true, false}, {"b", true, true}}};
    // The checkout changes which commits are recorded but leaves the submodules' own files alone,
    // so a and b are still at their old commits when the update starts.
    work.git({"checkout", "-q", "-b", "next", "origin/next"});

    const auto module = moduleOf(work);
    const auto monitor = newMonitor();
    const auto result = git::submodules::updateAfterOperation(*module, before, monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    EXPECT_EQ(headOf(work, "a"), lib1New);
    // The dirty submodule keeps both its old commit and its edit, although next records a newer
    // commit for it.
    EXPECT_EQ(headOf(work, "b"), lib2Old);
    EXPECT_EQ(work.git({"-C", "b", "status", "--porcelain"}), " M y.txt\n");
    EXPECT_TRUE(git::submodules::isInitialized(*module, "c"));
    EXPECT_EQ(headOf(work, "c"), lib3Head);
    // Were the two ids equal, the check on a above would pass without any update.
    EXPECT_NE(lib1Old, lib1New);
}

TEST(SubmoduleUpdate, NothingToUpdateRunsNothing)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    const auto monitor = newMonitor();
    // The repository has no submodule called "gone", so nothing is left to update. Both calls
    // share one monitor, and its empty output shows that neither ran a command.
    EXPECT_TRUE(git::submodules::updateAfterOperation(*module, SubmodulesToUpdate{{{"gone", true, false}}}, monitor).ok());
    EXPECT_TRUE(git::submodules::update(*module, std::vector<Submodule>(), monitor).ok());
    EXPECT_TRUE(monitor->output().isEmpty());
}

TEST(SubmoduleRemoval, DeinitialisesAndRemoves)
{
    allowFileTransport();
    TestRepo lib;
    lib.commit("one", {{"x.txt", "1\n"}});
    TestRepo repo;
    repo.addSubmodule(lib.path(), "sub dir");
    repo.commit("with a submodule");
    const auto module = moduleOf(repo);
    EXPECT_TRUE(git::submodules::isInitialized(*module, "sub dir"));

    const auto removed = git::submodules::remove(*module, "sub dir");
    ASSERT_TRUE(removed.ok()) << describe(removed);
    EXPECT_EQ(repo.git({"ls-files", "--", "sub dir"}), "");
    // Exit code 1 means that no key matched, so no submodule path is left in .gitmodules.
    EXPECT_EQ(repo.tryGit({"config", "-f", ".gitmodules", "--get-regexp", "path"}).exitCode, 1);
    EXPECT_FALSE(git::submodules::isInitialized(*module, "sub dir"));
    // Removing the same submodule again is an error, not a silent success.
    EXPECT_FALSE(git::submodules::remove(*module, "sub dir").ok());
}

// A removed submodule leaves its clone in the git directory; a new one at the same folder must
// get the repository its URL names, never that clone of another one.
TEST(SubmoduleAdd, AFolderAnEarlierSubmoduleLeftTakesOnlyTheSameUrlsCloneAgain)
{
    allowFileTransport();
    TestRepo first;
    first.commit("first", {{"first.txt", "1\n"}});
    TestRepo second;
    second.commit("second", {{"second.txt", "2\n"}});
    TestRepo repo;
    repo.commit("base", {{"base.txt", "b\n"}});
    const auto module = moduleOf(repo);
    ASSERT_TRUE(git::submodules::add(*module, qs(first.path()), "lib", newMonitor()).ok());
    repo.commit("with lib");
    ASSERT_TRUE(git::submodules::remove(*module, "lib").ok());
    repo.commit("without lib");

    // The clone of the first repository is still kept under the name "lib", so reusing the folder
    // for another URL has to fail. The checks below make sure that the attempt staged nothing and
    // put none of the first repository's files there.
    const auto other = git::submodules::add(*module, qs(second.path()), "lib", newMonitor());
    ASSERT_FALSE(other.ok());
    EXPECT_TRUE(other.error().description().contains("found locally")) << describe(other);
    EXPECT_EQ(repo.git({"ls-files", "--", "lib"}), "");
    EXPECT_FALSE(std::filesystem::exists(repo.file("lib/first.txt")));

    // The same repository named relative to the work tree, as git reads a URL starting "../".
    const QString relative = QDir(qs(repo.path())).relativeFilePath(qs(first.path()));
    ASSERT_TRUE(relative.startsWith("../")) << qPrintable(relative);
    // The kept clone was made from the absolute path, yet this spelling leads to the same
    // repository, so the add may take it up again.
    const auto again = git::submodules::add(*module, relative, "lib", newMonitor());
    ASSERT_TRUE(again.ok()) << describe(again);
    EXPECT_EQ(headOf(repo, "lib"), first.revParse("HEAD"));
}

// A folder starting with "-" below the top, which git takes: every command naming the submodule
// reads it as a path, and git's own state says what each did.
TEST(SubmoduleAdd, EveryCommandNamingTheFolderTakesOneStartingWithADashBelowTheTop)
{
    allowFileTransport();
    TestRepo lib;
    lib.commit("one", {{"x.txt", "1\n"}});
    TestRepo repo;
    repo.commit("base", {{"base.txt", "b\n"}});
    const auto module = moduleOf(repo);
    const QString folder = QStringLiteral("libs/-x");
    const auto added = git::submodules::add(*module, qs(lib.path()), folder, newMonitor());
    ASSERT_TRUE(added.ok()) << describe(added);
    // 160000 is the mode git gives a submodule entry, so the folder was recorded as a submodule
    // and not as ordinary files.
    EXPECT_EQ(repo.git({"ls-files", "--stage", "--", "libs/-x"}).substr(0, 6), "160000");
    repo.commit("with a submodule");
    EXPECT_TRUE(git::submodules::isInitialized(*module, folder));
    const auto updated = git::submodules::updateRecursively(*module, folder, newMonitor());
    EXPECT_TRUE(updated.ok()) << describe(updated);
    // The same repository written as a file URL: the text differs, so the change is visible in
    // .gitmodules, while the target stays reachable.
    const QString moved = qs("file://" + lib.path());
    const auto urlSet = git::remotes::setSubmoduleUrl(*module, folder, moved, newMonitor());
    EXPECT_TRUE(urlSet.ok()) << describe(urlSet);
    EXPECT_EQ(repo.git({"config", "-f", ".gitmodules", "submodule.libs/-x.url"}), moved.toStdString() + "\n");
    // Git refuses to remove a submodule while .gitmodules has unstaged changes, so the new URL is
    // committed before the removal.
    repo.git({"commit", "-qam", "moved"});
    EXPECT_TRUE(git::submodules::checkRemoval(*module, folder).ok());
    const auto removed = git::submodules::remove(*module, folder);
    ASSERT_TRUE(removed.ok()) << describe(removed);
    EXPECT_EQ(repo.git({"ls-files", "--", "libs/-x"}), "");
    EXPECT_FALSE(git::submodules::isInitialized(*module, folder));
}
