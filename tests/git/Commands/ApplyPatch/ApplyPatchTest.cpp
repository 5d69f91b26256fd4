/*
 * Runs a mail-formatted patch file into commits on real repositories, and checks how a run stopped
 * by a conflict is aborted, continued or left waiting. Each test builds the patches on a side
 * branch, then commits to main: touching another file lets them apply cleanly, touching the same
 * file forces the conflict. applyAsCommits has to fail first, since abortApplying and
 * continueApplying work on the state that it leaves in the repository.
 */
#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;
using namespace krel::test;
namespace fs = std::filesystem;

namespace {

// Git keeps a rebase-apply directory in the git directory while a patch run is stopped, so its
// presence tells an unfinished run from a completed or aborted one.
bool applyingPatches(TestRepo& repo) { return fs::exists(repo.gitDir() + "/rebase-apply"); }

// Commits of "side" past main as a mail-formatted patch file; main then changes `a.txt` its own way.
std::string patchesFromSide(TestRepo& repo, const TempDir& dir)
{
    // The returned patch was made against this commit. Main is still here on return, so what the
    // caller commits next decides whether "side a" conflicts; "side b" only adds a new file.
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("side");
    repo.checkout("side");
    repo.commit("side a", {{"a.txt", "side\n"}});
    repo.commit("side b", {{"b.txt", "b\n"}});
    const std::string patch = dir.file("side.patch");
    // With --stdout both mails land in one file, oldest first, so "side a" is applied before "side
    // b".
    writeFile(patch, repo.git({"format-patch", "--stdout", "main..side"}));
    repo.checkout("main");
    return patch;
}

} // namespace

TEST(ApplyPatchAsCommits, CleanPatchesBecomeCommits)
{
    TestRepo repo;
    TempDir dir;
    const std::string patch = patchesFromSide(repo, dir);
    // Neither patch touches c.txt, so both apply without a conflict on top of this commit.
    repo.commit("main", {{"c.txt", "c\n"}});
    const auto module = moduleOf(repo);
    const auto monitor = newMonitor();

    const auto applied = git::patches::applyAsCommits(*module, qs(patch), monitor);
    ASSERT_TRUE(applied.ok()) << describe(applied);
    EXPECT_EQ(repo.lines({"log", "--reverse", "--format=%s", "HEAD~2.."}),
              (std::vector<std::string>{"side a", "side b"}));
    EXPECT_EQ(monitor->state(), krel::JobMonitorState::succeeded);
    EXPECT_FALSE(applyingPatches(repo));
}

TEST(ApplyPatchAsCommits, ConflictContinuesOrAbortsToTheOriginalHead)
{
    // A stopped run can be ended in only one way, so each pass starts from a fresh repository and
    // its own conflict.
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "continue");
        TestRepo repo;
        TempDir dir;
        const std::string patch = patchesFromSide(repo, dir);
        const std::string original = repo.commit("main", {{"a.txt", "main\n"}});
        const auto module = moduleOf(repo);
        const auto monitor = newMonitor();

        const auto applied = git::patches::applyAsCommits(*module, qs(patch), monitor);
        ASSERT_FALSE(applied.ok());
        EXPECT_EQ(monitor->state(), krel::JobMonitorState::failed);
        ASSERT_TRUE(applyingPatches(repo));

        if (abort) {
            const auto aborted = git::patches::abortApplying(*module);
            ASSERT_TRUE(aborted.ok()) << describe(aborted);
            EXPECT_EQ(repo.revParse("HEAD"), original);
            EXPECT_EQ(fileBytes(repo.file("a.txt")), "main\n");
        } else {
            repo.write("a.txt", "resolved\n");
            // Staging marks the conflict as resolved; continuing takes the content from the index.
            repo.git({"add", "a.txt"});
            const auto continued = git::patches::continueApplying(*module);
            ASSERT_TRUE(continued.ok()) << describe(continued);
            EXPECT_EQ(repo.lines({"log", "--reverse", "--format=%s", original + ".."}),
                      (std::vector<std::string>{"side a", "side b"}));
            // HEAD is "side b" by now, so HEAD~1 is the commit made from the resolved "side a".
            EXPECT_EQ(repo.git({"show", "HEAD~1:a.txt"}), "resolved\n");
        }
        EXPECT_FALSE(applyingPatches(repo));
    }
}

TEST(ContinueApplyingPatches, PatchResolvedToNothingIsSkipped)
{
    TestRepo repo;
    TempDir dir;
    const std::string patch = patchesFromSide(repo, dir);
    const std::string original = repo.commit("main", {{"a.txt", "main\n"}});
    const auto module = moduleOf(repo);
    ASSERT_FALSE(git::patches::applyAsCommits(*module, qs(patch), newMonitor()).ok());

    // Resolved to main's own text: the patch changes nothing and is stepped over.
    repo.git({"checkout", "HEAD", "--", "a.txt"});
    const auto continued = git::patches::continueApplying(*module);
    ASSERT_TRUE(continued.ok()) << describe(continued);
    // Only "side b" follows the original head: no empty commit stands in for the skipped patch.
    EXPECT_EQ(repo.lines({"log", "--reverse", "--format=%s", original + ".."}), std::vector<std::string>{"side b"});
    EXPECT_FALSE(applyingPatches(repo));
}

TEST(ContinueApplyingPatches, UnresolvedConflictIsNotSkipped)
{
    TestRepo repo;
    TempDir dir;
    const std::string patch = patchesFromSide(repo, dir);
    repo.commit("main", {{"a.txt", "main\n"}});
    const auto module = moduleOf(repo);
    ASSERT_FALSE(git::patches::applyAsCommits(*module, qs(patch), newMonitor()).ok());

    // Nothing was staged since the conflict, so unlike the empty resolution above this must fail
    // and keep the run open.
    const auto continued = git::patches::continueApplying(*module);
    ASSERT_FALSE(continued.ok());
    EXPECT_EQ(continued.error().kind, krel::ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(applyingPatches(repo));
    // ls-files -u lists unmerged index entries, so any output proves that the conflict is still
    // recorded.
    EXPECT_FALSE(repo.git({"ls-files", "-u"}).empty());
}
