/*
 * Drives the conflict resolvers of git::merge against real repositories in which a merge has just
 * stopped. A test sets up diverging commits, usually through conflictOn, and opens the repository
 * with moduleOf. It then resolves one path by side, by text or by submodule commit, and reads the
 * work tree and the index back with plain git commands. The order matters: merging "side" while
 * main is checked out makes main the local side and "side" the remote one. Failure cases also
 * check that the conflict is still recorded in the index, so a failed resolution must not have
 * staged the path.
 */
#include "Git/Commands/Merge/Merge.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;
namespace fs = std::filesystem;

namespace {

// Looks at the owner's execute bit alone, the one conflictOn sets and the one git turns into mode
// 100755.
bool isExecutable(const std::string& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

// `path` conflicts between main and "side": each changed it from the base in its own way.
// `local` and `remote` write it with these bytes; `executable` makes it so on every side.
void conflictOn(TestRepo& repo, const std::string& path, const std::string& base, const std::string& local,
                const std::string& remote, bool executable = false)
{
    repo.write(path, base);
    // The bit goes on before the base commit and before the branch is made, so both sides inherit
    // it and the mode itself is not part of the conflict.
    if (executable)
        fs::permissions(repo.file(path), fs::perms::owner_exec, fs::perm_options::add);
    // The path was written above, so the commit is given no files of its own.
    repo.commit("base", {});
    repo.branch("side");
    repo.commit("local", {{path, local}});
    repo.checkout("side");
    repo.commit("remote", {{path, remote}});
    repo.checkout("main");
    // The merge has to fail, since that is what leaves stages 1, 2 and 3 of the path in the index.
    // A fatal assertion needs a function returning void, and it ends this helper only, not the
    // calling test.
    ASSERT_NE(repo.tryGit({"merge", "side"}).exitCode, 0);
}

// Lists index entries with a stage above 0 for the whole repository, so one unresolved path
// anywhere is enough to give true.
bool hasUnmergedEntries(TestRepo& repo) { return !repo.git({"ls-files", "-u"}).empty(); }

} // namespace

TEST(ResolveWithSide, EachSideIsTheStageStagedAndKeepsItsMode)
{
    for (const auto version :
         {UnmergedFileVersionType::base, UnmergedFileVersionType::local, UnmergedFileVersionType::remote}) {
        SCOPED_TRACE(unmergedFileVersionName(version).toStdString());
        TestRepo repo;
        repo.commit("first", {{"other.txt", "o\n"}});
        conflictOn(repo, "run.sh", "echo base\n", "echo local\n", "echo remote\n", true);
        // The enum value doubles as git's stage number: 1 is the common ancestor, 2 the local
        // side, 3 the remote side. The content must be read now, because resolving drops these
        // stages from the index.
        const std::string expected = repo.git({"show", ":" + std::to_string(int(version)) + ":run.sh"});
        const auto module = moduleOf(repo);

        const auto resolved = git::merge::resolveWithSide(
            *module, statusEntry("run.sh", Status::unmerged, Status::unmerged), version);
        ASSERT_TRUE(resolved.ok()) << describe(resolved);
        EXPECT_EQ(fileBytes(repo.file("run.sh")), expected);
        EXPECT_FALSE(hasUnmergedEntries(repo));
        // Without a number the colon form names stage 0, which exists only once the path is
        // resolved.
        EXPECT_EQ(repo.git({"show", ":run.sh"}), expected);
        // The line starts with the six-digit mode, and 100755 is an executable regular file. The
        // index and the file on disk are checked separately because either could lose the bit
        // alone.
        EXPECT_EQ(repo.git({"ls-files", "-s", "run.sh"}).substr(0, 6), "100755");
        EXPECT_TRUE(isExecutable(repo.file("run.sh")));
    }
}

// A deletion on main against an edit on "side" leaves stages 1 and 3 but no stage 2. Choosing
// local therefore has no content to take and must remove the file, while choosing remote must
// bring it back as an ordinary entry.
TEST(ResolveWithSide, SideThatDeletedTheFileRemovesIt)
{
    for (const auto version : {UnmergedFileVersionType::local, UnmergedFileVersionType::remote}) {
        SCOPED_TRACE(unmergedFileVersionName(version).toStdString());
        TestRepo repo;
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.branch("side");
        repo.git({"rm", "-q", "a.txt"});
        // The deletion is already staged by git rm, so there is nothing to write for this commit.
        repo.commit("local deletes", {});
        repo.checkout("side");
        repo.commit("remote edits", {{"a.txt", "remote\n"}});
        repo.checkout("main");
        ASSERT_NE(repo.tryGit({"merge", "side"}).exitCode, 0);
        const auto module = moduleOf(repo);

        const auto resolved = git::merge::resolveWithSide(
            *module, statusEntry("a.txt", Status::deleted, Status::unmerged), version);
        ASSERT_TRUE(resolved.ok()) << describe(resolved);
        EXPECT_FALSE(hasUnmergedEntries(repo));
        if (version == UnmergedFileVersionType::local) {
            EXPECT_FALSE(fs::exists(repo.file("a.txt")));
            // Empty output means the path has left the index too; a file missing from disk alone
            // would still be listed.
            EXPECT_TRUE(repo.git({"ls-files", "a.txt"}).empty());
        } else {
            EXPECT_EQ(fileBytes(repo.file("a.txt")), "remote\n");
            EXPECT_EQ(repo.git({"show", ":a.txt"}), "remote\n");
        }
    }
}

// One call for a whole selection: files deleted on the chosen side leave, the rest take its stage.
TEST(ResolveWithSide, ManyFilesResolveInOneCall)
{
    TestRepo repo;
    // The space in "a b.txt" checks that a path reaches git as one piece when several are passed
    // together.
    repo.commit("base", {{"gone.txt", "g\n"}, {"a b.txt", "a\n"}, {"c.txt", "c\n"}});
    repo.branch("side");
    repo.git({"rm", "-q", "gone.txt"});
    repo.commit("local", {{"a b.txt", "local a\n"}, {"c.txt", "local c\n"}});
    repo.checkout("side");
    repo.commit("remote", {{"gone.txt", "remote g\n"}, {"a b.txt", "remote a\n"}, {"c.txt", "remote c\n"}});
    repo.checkout("main");
    ASSERT_NE(repo.tryGit({"merge", "side"}).exitCode, 0);
    const auto module = moduleOf(repo);

    // With local chosen, gone.txt has no stage 2 and must be removed, while the other two take
    // their stage 2 content, all from the same call.
    const auto resolved = git::merge::resolveWithSide(
        *module,
        std::vector<ChangedFile>{statusEntry("gone.txt", Status::deleted, Status::unmerged),
                                 statusEntry("a b.txt", Status::unmerged, Status::unmerged),
                                 statusEntry("c.txt", Status::unmerged, Status::unmerged)},
        UnmergedFileVersionType::local);
    ASSERT_TRUE(resolved.ok()) << describe(resolved);
    EXPECT_FALSE(hasUnmergedEntries(repo));
    EXPECT_FALSE(fs::exists(repo.file("gone.txt")));
    EXPECT_EQ(fileBytes(repo.file("a b.txt")), "local a\n");
    EXPECT_EQ(repo.git({"show", ":c.txt"}), "local c\n");
}

// As a git pathspec, *.txt would match keep.txt as well. The edit to keep.txt is there to expose
// that: if the path were expanded as a pattern, the edit would be staged or overwritten along with
// the resolved file.
TEST(ResolveWithSide, PathLikeAPatternStandsForItself)
{
    TestRepo repo;
    repo.commit("first", {{"keep.txt", "k\n"}});
    conflictOn(repo, "*.txt", "base\n", "local\n", "remote\n");
    // Edited only after conflictOn is done, so that none of its commits can take the change in.
    repo.write("keep.txt", "unstaged edit\n");
    const auto module = moduleOf(repo);

    ASSERT_TRUE(git::merge::resolveWithSide(*module, statusEntry("*.txt", Status::unmerged, Status::unmerged),
                                            UnmergedFileVersionType::remote)
                    .ok());
    EXPECT_EQ(repo.git({"show", ":*.txt"}), "remote\n");
    // Still the committed content, so the unstaged edit did not reach the index.
    EXPECT_EQ(repo.git({"show", ":keep.txt"}), "k\n");
}

TEST(ResolveWithSide, MissingStageIsAFailureAndStagesNothing)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("side");
    repo.commit("local", {{"a.txt", "local\n"}});
    repo.checkout("side");
    // a.txt is changed on both sides so that the merge stops and the index has unmerged entries;
    // b.txt exists on this side only.
    repo.commit("remote", {{"b.txt", "b\n"}, {"a.txt", "remote\n"}});
    repo.checkout("main");
    ASSERT_NE(repo.tryGit({"merge", "side"}).exitCode, 0);
    const auto module = moduleOf(repo);

    // b.txt merged cleanly: it has no stage 1.
    const auto resolved = git::merge::resolveWithSide(
        *module, statusEntry("b.txt", Status::added, Status::none), UnmergedFileVersionType::base);
    ASSERT_FALSE(resolved.ok());
    EXPECT_EQ(resolved.error().kind, krel::ResultError::Kind::gitUnknownError);
    // The stages of a.txt are still there, so the failed call did not resolve the other file by
    // accident.
    EXPECT_TRUE(hasUnmergedEntries(repo));
}

TEST(ResolveSubmodule, TakesTheChosenCommit)
{
    TestRepo sub;
    sub.commit("one", {{"s.txt", "1\n"}});
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a\n"}});
    // Git refuses the file transport for submodule clones by default, and the source here is a
    // local path, so it is allowed for this one command.
    repo.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", sub.path(), "sub"});
    repo.commit("add sub", {});
    repo.branch("side");
    // Works in the checkout inside the outer repository. Commits made through it belong to the
    // submodule's own clone and not to the repository it was cloned from.
    TestRepo inner = TestRepo::at(repo.file("sub"));
    const std::string local = inner.commit("local", {{"s.txt", "local\n"}});
    repo.git({"add", "sub"});
    repo.commit("local sub", {});
    repo.checkout("side");
    // Switching branches in the outer repository leaves the submodule's checkout at the "local"
    // commit. Stepping back one makes "remote" its sibling; if one commit were an ancestor of the
    // other, git could settle the merge by fast-forward and there would be no conflict.
    inner.git({"checkout", "-q", "--detach", "HEAD~1"});
    const std::string remote = inner.commit("remote", {{"s.txt", "remote\n"}});
    repo.git({"add", "sub"});
    repo.commit("remote sub", {});
    repo.checkout("main");
    ASSERT_NE(repo.tryGit({"merge", "side"}).exitCode, 0);
    const auto module = moduleOf(repo);

    const auto resolved = git::merge::resolveSubmodule(
        *module, statusEntry("sub", Status::unmerged, Status::unmerged), shaOf(inner, remote));
    ASSERT_TRUE(resolved.ok()) << describe(resolved);
    EXPECT_EQ(inner.revParse("HEAD"), remote);
    EXPECT_FALSE(hasUnmergedEntries(repo));
    // For a submodule the index entry holds a commit id instead of a blob, so :sub resolves to the
    // chosen commit. The output of git() keeps its final newline, hence the one added here.
    EXPECT_EQ(repo.git({"rev-parse", ":sub"}), remote + "\n");
}

TEST(ResolveWithText, MergedTextKeepsModeEncodingAndLineEndings)
{
    struct Case {
        const char* name;
        // Bytes of the local side, which set the encoding and line endings the result has to keep.
        std::string local;
        // The text as an editor would hand it over, with line endings that may differ from those
        // of the file.
        QString merged;
        // Exact bytes expected both on disk and in the index.
        std::string written;
    };
    // In the second case the lone byte e9 is not valid UTF-8, so é must be written back as e9 and
    // each \n as \r\n. The third mixes endings: its \r\n must not be doubled while its bare \n
    // gains a \r. UTF-16 strings need an explicit length of 6 because they contain zero bytes. The
    // euro sign has no Latin-1 code, so that file is expected in UTF-8 instead.
    const std::vector<Case> cases{
        {"utf-8 lf", "l\xc3\xa9\n", QString::fromUtf8("m\xc3\xa9\nx\n"), "m\xc3\xa9\nx\n"},
        {"latin-1 crlf", "l\xe9\r\nb\r\n", QString::fromUtf8("m\xc3\xa9\nx\n"), "m\xe9\r\nx\r\n"},
        {"utf-8 bom crlf", "\xef\xbb\xbfl\r\n", QStringLiteral("m\r\nx\n"), "\xef\xbb\xbfm\r\nx\r\n"},
        {"utf-16le", std::string("\xff\xfel\0\n\0", 6), QStringLiteral("m\n"), std::string("\xff\xfem\0\n\0", 6)},
        {"latin-1 with a character beyond it", "l\xe9\n", QString::fromUtf8("\xe2\x82\xac\n"), "\xe2\x82\xac\n"},
        {"empty text", "l\n", QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commit("first", {{"other.txt", "o\n"}});
        // All three versions begin with the same bytes, so they share any byte order mark. For
        // "l\n" the base is "l\nl\n"; local drops the second line while remote turns it into "r",
        // which conflicts.
        conflictOn(repo, "f.txt", c.local + c.local, c.local, c.local + "r", true);
        const auto module = moduleOf(repo);

        const auto resolved = git::merge::resolveWithText(
            *module, statusEntry("f.txt", Status::unmerged, Status::unmerged), c.merged);
        ASSERT_TRUE(resolved.ok()) << describe(resolved);
        EXPECT_EQ(fileBytes(repo.file("f.txt")), c.written);
        EXPECT_TRUE(isExecutable(repo.file("f.txt")));
        EXPECT_FALSE(hasUnmergedEntries(repo));
        EXPECT_EQ(repo.git({"show", ":f.txt"}), c.written);
    }
}

TEST(ResolveWithText, UnwritableFileStagesNothing)
{
    TestRepo repo;
    repo.commit("first", {{"other.txt", "o\n"}});
    conflictOn(repo, "f.txt", "base\n", "local\n", "remote\n");
    const auto module = moduleOf(repo);

    // A file cannot hold a file, whoever runs the test.
    const auto resolved = git::merge::resolveWithText(
        *module, statusEntry("f.txt/inner", Status::unmerged, Status::unmerged), QStringLiteral("merged\n"));
    ASSERT_FALSE(resolved.ok());
    // A failed write is reported as unknown, unlike the gitUnknownError that a missing stage
    // gives.
    EXPECT_EQ(resolved.error().kind, krel::ResultError::Kind::unknown);
    EXPECT_TRUE(hasUnmergedEntries(repo));
}

TEST(CheckoutSide, StageCopyIsNamedAfterTheFileAndReplacedOnTheSecondRun)
{
    TestRepo repo;
    repo.commit("first", {{"other.txt", "o\n"}});
    // The copies land in the shared temporary directory, so the process id keeps parallel runs
    // from using each other's files.
    const std::string name = "conflict-" + std::to_string(::getpid());
    conflictOn(repo, "src/" + name + ".txt", "base\n", "local\n", "remote\n");
    const auto module = moduleOf(repo);

    for (const auto version : {UnmergedFileVersionType::remote, UnmergedFileVersionType::remote,
                               UnmergedFileVersionType::base}) {
        const auto copy = git::merge::checkoutSide(*module, qs("src/" + name + ".txt"), version);
        ASSERT_TRUE(copy.ok()) << describe(copy);
        // The src folder is dropped and the suffix goes before the extension, giving for example
        // conflict-123.~REMOTE.txt.
        EXPECT_EQ(copy.value(), QDir(QDir::tempPath()).filePath(qs(name) + unmergedFileVersionSuffix(version) + ".txt"));
        EXPECT_EQ(fileBytes(copy.value().toStdString()),
                  repo.git({"show", ":" + std::to_string(int(version)) + ":src/" + name + ".txt"}));
        QFile::remove(copy.value());
    }
    // git's temporary files do not stay behind in the work tree.
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}).find(".merge_file"), std::string::npos);
}

// The suffix goes before the last dot only, so Foo.tar.gz keeps .gz as its extension, and a name
// without a dot gets it at the end.
TEST(CheckoutSide, DestinationNames)
{
    EXPECT_EQ(git::merge::sideCopyName("src/a.txt", UnmergedFileVersionType::remote),
              "a.~REMOTE.txt");
    EXPECT_EQ(git::merge::sideCopyName("Makefile", UnmergedFileVersionType::base),
              "Makefile.~BASE");
    EXPECT_EQ(git::merge::sideCopyName("x/Foo.tar.gz", UnmergedFileVersionType::local),
              "Foo.tar.~LOCAL.gz");
}

// Another process (a terminal's `git diff`) holding the index lock for a moment does not make
// the resolution fail.
TEST(ResolveWithSide, WaitsOutAnIndexLockHeldForAMoment)
{
    TestRepo repo;
    conflictOn(repo, "a.txt", "base\n", "local\n", "remote\n");
    const auto module = moduleOf(repo);
    const std::string lock = repo.gitDir() + "/index.lock";
    // Git takes the lock by creating this file and gives up when it already exists, so an empty
    // one is enough.
    repo.write(".git/index.lock", "");
    // The lock goes away after 300 ms, so the call below passes only if it keeps trying for longer
    // than that.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::remove(lock.c_str());
    });
    const auto resolved = git::merge::resolveWithSide(
        *module, statusEntry("a.txt", Status::unmerged, Status::unmerged), UnmergedFileVersionType::remote);
    // Joined before the assertion, because a fatal failure returns from the test and destroying a
    // thread that is still joinable ends the whole process.
    release.join();
    ASSERT_TRUE(resolved.ok()) << describe(resolved);
    EXPECT_FALSE(hasUnmergedEntries(repo));
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "remote\n");
}
