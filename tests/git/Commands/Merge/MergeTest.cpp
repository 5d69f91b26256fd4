/*
 * Checks the merge commands of git::merge against what git itself does. The prediction test builds
 * many small branches from one base, asks for a forecast of each pair, then performs the same
 * merge and compares the two. The other tests run real merges with each option, and a conflicting
 * one that is then aborted. Outcomes are judged from HEAD, the index and the presence of
 * MERGE_HEAD. Helpers that switch branches leave the repository there, so tests return to main
 * themselves.
 */
#include "Git/Commands/Merge/Merge.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::ResultError;
using MergeResult = git::merge::TestResult;

namespace {

const std::string longText = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";

// A branch of one commit on `start` that writes and removes files.
void branchWith(TestRepo& repo, const std::string& name, const std::map<std::string, std::string>& files,
                const std::vector<std::string>& removed = {}, const std::string& start = "main")
{
    // Leaves the new branch checked out, so callers must switch back before they rely on main.
    repo.git({"checkout", "-q", "-b", name, start});
    // Removals come before the commit so that one commit holds both the old path's deletion and
    // the new path's addition, which git needs to see a rename.
    for (const std::string& path : removed)
        repo.remove(path);
    repo.commit(name, files);
}

// What "git merge" of `source` into `destination` does, on a detached HEAD so no branch moves.
MergeResult actualMerge(TestRepo& repo, const std::string& destination, const std::string& source)
{
    repo.git({"checkout", "-q", "--detach", destination});
    // The exit code is taken before the cleanup below, which runs the same way whatever the merge
    // did.
    const int status = repo.tryGit({"merge", "-q", "--no-edit", source}).exitCode;
    // After a merge that succeeded there is nothing to abort, so failure is tolerated here.
    repo.tryGit({"merge", "--abort"});
    repo.git({"reset", "-q", "--hard"});
    repo.git({"clean", "-fdq"});
    // git merge exits with 0 when it merged and 1 when it stopped on conflicts; other codes mean
    // it could not merge at all.
    return status == 0 ? MergeResult::success : status == 1 ? MergeResult::conflict : MergeResult::unknown;
}

} // namespace

TEST(MergePrediction, PredictionEqualsGitMerge)
{
    TestRepo repo;
    repo.commit("base", {{"f.txt", "a\nb\nc\n"}, {"g.txt", "g\n"}, {"r.txt", longText}, {"m.sh", "echo\n"},
                         {"bin.dat", std::string("\0base\0", 6)}});
    branchWith(repo, "ours", {{"f.txt", "a\nB ours\nc\n"}});
    branchWith(repo, "theirs", {{"f.txt", "a\nB theirs\nc\n"}});
    branchWith(repo, "other-file", {{"g.txt", "G\n"}});
    branchWith(repo, "delete-f", {}, {"f.txt"});
    branchWith(repo, "add-one", {{"x.txt", "one\n"}});
    branchWith(repo, "add-two", {{"x.txt", "two\n"}});
    branchWith(repo, "add-one-too", {{"x.txt", "one\n"}});
    // Git stores no renames and infers them from content, so identical text under a new name makes
    // this one certain to be recognised.
    branchWith(repo, "rename", {{"renamed.txt", longText}}, {"r.txt"});
    branchWith(repo, "rename-other", {{"elsewhere.txt", longText}}, {"r.txt"});
    branchWith(repo, "modify-r", {{"r.txt", "1\n2\n3\n4\nfive\n6\n7\n8\n9\n10\n"}});
    branchWith(repo, "ours-next", {{"h.txt", "h\n"}}, {}, "ours");
    // The zero bytes make git treat the file as binary. It cannot merge such a file line by line,
    // so two different edits conflict. They also require the explicit string length.
    branchWith(repo, "bin-1", {{"bin.dat", std::string("\0one\0", 5)}});
    branchWith(repo, "bin-2", {{"bin.dat", std::string("\0two\0", 5)}});
    branchWith(repo, "content-m", {{"m.sh", "echo changed\n"}});
    // Done by hand instead of through branchWith, because the mode has to change between the
    // checkout and the commit. Content changed on one side and mode on the other merge cleanly.
    repo.git({"checkout", "-q", "-b", "mode-m", "main"});
    std::filesystem::permissions(repo.file("m.sh"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    repo.commit("mode-m");
    // A file named d against a folder named d: both cannot exist at that path.
    branchWith(repo, "file-d", {{"d", "file\n"}});
    branchWith(repo, "dir-d", {{"d/y", "in a folder\n"}});
    repo.git({"checkout", "-q", "main"});
    const auto module = moduleOf(repo);

    struct Case {
        const char* destination;
        const char* source;
        MergeResult expected;
    };
    const Case cases[] = {
        {"ours", "other-file", MergeResult::success},  // different files
        {"ours", "theirs", MergeResult::conflict},     // the same line
        {"ours", "delete-f", MergeResult::conflict},   // modified here, deleted there
        {"add-one", "add-two", MergeResult::conflict}, // both add the file, differently
        {"add-one", "add-one-too", MergeResult::success},
        {"modify-r", "rename", MergeResult::success},  // the change follows the rename
        {"rename", "rename-other", MergeResult::conflict},
        {"ours", "ours-next", MergeResult::success},   // fast-forward
        {"ours-next", "ours", MergeResult::success},   // already merged
        {"bin-1", "bin-2", MergeResult::conflict},
        {"content-m", "mode-m", MergeResult::success},
        {"file-d", "dir-d", MergeResult::conflict},
    };
    for (const Case& c : cases) {
        // Predicted before the real merge, which switches HEAD and rewrites the work tree. The
        // destination is passed as a full ref name and is not checked out at this point: HEAD is
        // main on the first pass and a detached commit left by actualMerge later.
        const auto predicted = git::merge::test(*module, localBranch(repo, c.source),
                                                qs(std::string("refs/heads/") + c.destination));
        ASSERT_TRUE(predicted.ok());
        const MergeResult actual = actualMerge(repo, c.destination, c.source);
        EXPECT_EQ(predicted.value(), actual) << c.source << " into " << c.destination;
        // Checked against the table as well, so a case where forecast and git agree on an outcome
        // nobody expected still fails.
        EXPECT_EQ(predicted.value(), c.expected) << c.source << " into " << c.destination;
    }
    repo.git({"checkout", "-q", "main"});
    // A ref that does not exist is not an error of the call: it succeeds and its value is unknown.
    const auto unknown = git::merge::test(*module, localBranch(repo, "ours"), "refs/heads/no-such-branch");
    ASSERT_TRUE(unknown.ok());
    EXPECT_EQ(unknown.value(), MergeResult::unknown);
}

TEST(Merge, Options)
{
    struct Case {
        std::optional<MergeType> option;
        int parentsOfHead; // 0: HEAD stays where it was
        bool mergeInProgress;
    };
    // main gets no commit after the branch point, so a fast-forward is possible in every row. HEAD
    // then has one parent, while noFastForward forces a merge commit with two. Git's --no-commit
    // alone would still fast-forward here, so the last row also requires that to be prevented.
    const Case cases[] = {
        {MergeType::fastForward, 1, false},
        {MergeType::noFastForward, 2, false},
        {MergeType::squash, 0, false},
        {MergeType::noCommit, 0, true},
    };
    for (const Case& c : cases) {
        TestRepo repo;
        repo.commit("base", {{"a.txt", "a\n"}});
        branchWith(repo, "feature", {{"b.txt", "b\n"}});
        repo.checkout("main");
        const std::string before = repo.revParse("HEAD");
        const auto monitor = newMonitor();
        const auto result = git::merge::run(*moduleOf(repo), localBranch(repo, "feature"), *c.option, monitor);
        ASSERT_TRUE(result.ok()) << describe(result);
        EXPECT_TRUE(monitor->output().contains("merge")) << monitor->output().toStdString();
        // %P prints the parents' 40-digit hashes separated by spaces, so n parents take 41n - 1
        // characters: 40 for one, 81 for two.
        if (c.parentsOfHead == 0)
            EXPECT_EQ(repo.revParse("HEAD"), before);
        else
            EXPECT_EQ(splitLines(repo.git({"log", "-1", "--format=%P"}))[0].size(), 41u * c.parentsOfHead - 1);
        // Git keeps MERGE_HEAD until a merge is concluded. A squash stages the changes without
        // recording a merge, so it leaves none.
        EXPECT_EQ(std::filesystem::exists(repo.gitDir() + "/MERGE_HEAD"), c.mergeInProgress);
        // Read from the index, which holds the merged file in every row, committed or not.
        EXPECT_EQ(repo.git({"show", ":b.txt"}), "b\n");
    }
    // The separator takes up position 2, which is why squash is 3 and not 2.
    EXPECT_EQ(mergeOptionIndex(0), MergeType::fastForward);
    EXPECT_EQ(mergeOptionIndex(1), MergeType::noFastForward);
    EXPECT_EQ(mergeOptionIndex(3), MergeType::squash);
    EXPECT_EQ(mergeOptionIndex(4), MergeType::noCommit);
    for (int separatorOrOutside : {2, 5, -1})
        EXPECT_EQ(mergeOptionIndex(separatorOrOutside), std::nullopt);
}

TEST(Merge, ConflictIsAFailureThatAbortUndoes)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    branchWith(repo, "feature", {{"a.txt", "feature\n"}});
    repo.checkout("main");
    repo.commit("main", {{"a.txt", "main\n"}});
    // An untracked file that takes no part in the merge and must survive the abort.
    repo.write("untouched.txt", "local\n");
    const std::string before = repo.revParse("HEAD");
    const auto module = moduleOf(repo);

    // The fastForward option only permits a fast-forward. Both branches have moved on, so git
    // attempts a real merge and stops at a.txt.
    const auto merged = git::merge::run(*module, localBranch(repo, "feature"), MergeType::fastForward, newMonitor());
    ASSERT_FALSE(merged.ok());
    EXPECT_EQ(merged.error().kind, ResultError::Kind::gitUnknownError);
    // Git prints its CONFLICT lines to standard output, so the error has to carry that stream too.
    EXPECT_TRUE(merged.error().stdoutText.contains("CONFLICT")) << merged.error().stdoutText.toStdString();
    EXPECT_TRUE(std::filesystem::exists(repo.gitDir() + "/MERGE_HEAD"));

    const auto aborted = git::merge::abort(*module);
    ASSERT_TRUE(aborted.ok()) << describe(aborted);
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/MERGE_HEAD"));
    EXPECT_EQ(repo.revParse("HEAD"), before);
    // The untracked file is the sole entry, so a.txt is back to its committed state in both index
    // and work tree.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "?? untouched.txt\n");
}
