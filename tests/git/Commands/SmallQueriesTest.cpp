/*
 * Covers several small queries, with a new repository for each test: recent commit messages,
 * configuration values, predicted rebase conflicts, repository size, the diff for a code review,
 * and removing paths from the index. Expected values come from the content the test has just
 * committed or from git's own output. The rebase prediction is also checked for side effects, by
 * comparing refs and status before and after.
 */
#include "Git/Commands/Config/Config.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/Revision/Patches/CodeReviewDiff.h"
#include "Git/Commands/Revision/Patches/RebaseTest.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using RebaseResult = git::revisions::RebaseTestResult;

TEST(SmallQueries, CommitMessages)
{
    TestRepo repo;
    for (int i = 1; i <= 12; ++i)
        repo.commit("  subject " + std::to_string(i) + "\n\nbody " + std::to_string(i) + "\n\n");
    // HEAD~11 is the first of the twelve commits, so side shares just that one with the main line.
    repo.branch("side", "HEAD~11");
    repo.checkout("side");
    repo.commit("side work");
    repo.checkout("-");
    const auto module = moduleOf(repo);

    EXPECT_EQ(git::log::lastCommitMessage(*module), "subject 12\n\nbody 12");
    const QStringList recent = git::log::recentCommitMessages(*module);
    // Twelve commits exist and ten messages come back, from subject 12 down to subject 3. The
    // outer spaces and blank lines they were committed with are gone.
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), "subject 12\n\nbody 12");
    EXPECT_EQ(recent.back(), "subject 3\n\nbody 3");
    // The side branch's commit is the newest of both.
    const auto side = std::make_shared<const Reference>(localBranch(repo, "side"));
    EXPECT_EQ(git::log::recentCommitMessages(*module, side).front(), "side work");

    // A repository without commits gives empty answers, not errors.
    TestRepo empty;
    EXPECT_EQ(git::log::lastCommitMessage(*moduleOf(empty)), "");
    EXPECT_TRUE(git::log::recentCommitMessages(*moduleOf(empty)).isEmpty());
}

TEST(SmallQueries, ConfigValueOfOneConfigurationFile)
{
    TestRepo repo;
    const auto module = moduleOf(repo);
    // The address is set in the global file, as the last check shows, yet asking for the local
    // file finds nothing: there is no fallback from one file to the other.
    EXPECT_FALSE(git::config::value(*module, GitConfigFileOption::local(), "user.email"));
    repo.git({"config", "--local", "user.name", " Local Name "});
    EXPECT_EQ(git::config::value(*module, GitConfigFileOption::local(), "user.name"), "Local Name");
    EXPECT_FALSE(git::config::value(*module, GitConfigFileOption::local(), "user.email"));
    EXPECT_EQ(git::config::value(*module, GitConfigFileOption::global(), "user.email"), "test@krel.invalid");
}

TEST(SmallQueries, RebaseTestPredictsConflictsWithoutTouchingTheRepository)
{
    TestRepo repo;
    repo.commit("base", {{"f.txt", "a\nb\nc\n"}, {"g.txt", "g\n"}});
    repo.branch("contained");
    repo.branch("clean");
    repo.branch("conflicting");
    repo.branch("undone");
    repo.branch("long");
    // Changes the second line of f.txt. Branches that change the same line differently will
    // conflict, while a change to g.txt alone will not.
    repo.commit("main", {{"f.txt", "a\nB main\nc\n"}});
    repo.checkout("clean");
    repo.commit("clean", {{"g.txt", "G\n"}});
    repo.checkout("conflicting");
    repo.commit("conflicting", {{"f.txt", "a\nB side\nc\n"}});
    // Its tip agrees with main, but its first commit stops the replay on a conflict.
    repo.checkout("undone");
    repo.commit("side", {{"f.txt", "a\nB side\nc\n"}});
    repo.commit("as main", {{"f.txt", "a\nB main\nc\n"}});
    // Too long to replay commit by commit: judged by its tip. Its commits made by one git run.
    std::string history;
    for (int i = 0; i < 51; ++i) {
        const std::string content = std::to_string(i) + "\n";
        // Just the first commit names its parent; later ones follow the previous commit on the
        // same branch. The ^0 is needed because fast-import does not accept a branch as its own
        // starting point. Each data length must match the bytes that follow, for example 3 for
        // "10" and its line break.
        history += "commit refs/heads/long\ncommitter Krel Test <test@krel.invalid> " + std::to_string(1700000000 + i)
                   + " +0000\ndata <<END\nlong " + std::to_string(i) + "\nEND\n" + (i == 0 ? "from refs/heads/long^0\n" : "")
                   + "M 100644 inline h.txt\ndata " + std::to_string(content.size()) + "\n" + content + "\n";
    }
    // Moves the branch while another one is checked out, so the working directory does not fall
    // out of step with it.
    repo.git({"fast-import", "--quiet"}, history);
    repo.checkout("long");
    // Branches off before the conflicting tip, so the two long branches differ by that one commit.
    repo.branch("long-clean");
    repo.commit("long tip", {{"f.txt", "a\nB long\nc\n"}});
    repo.checkout("main");
    const auto module = moduleOf(repo);
    // Refs and status together show a moved branch, a leftover ref or a changed file once the
    // predictions have run.
    const std::string before = repo.git({"for-each-ref"}) + repo.git({"status", "--porcelain"});

    struct Case {
        const char* branch;
        RebaseResult expected;
    };
    for (const Case& c : {Case{"contained", RebaseResult::success}, Case{"clean", RebaseResult::success},
                          Case{"conflicting", RebaseResult::conflict},
                          Case{"undone", RebaseResult::conflict}, Case{"long", RebaseResult::likelyConflict},
                          Case{"long-clean", RebaseResult::likelySuccess}}) {
        const auto result = git::revisions::testRebase(*module, localBranch(repo, c.branch), "main");
        ASSERT_TRUE(result.ok()) << c.branch << ": " << result.error().description().toStdString();
        EXPECT_EQ(result.value(), c.expected) << c.branch;
    }
    const auto unknownTarget = git::revisions::testRebase(*module, localBranch(repo, "clean"), "no-such-thing");
    // A target that cannot be resolved is no error: the call succeeds with "unknown".
    ASSERT_TRUE(unknownTarget.ok());
    EXPECT_EQ(unknownTarget.value(), RebaseResult::unknown);
    EXPECT_EQ(repo.git({"for-each-ref"}) + repo.git({"status", "--porcelain"}), before);
}

TEST(SmallQueries, RepositorySizeAsGitCountsIt)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", std::string(100000, 'a')}});
    const auto loose = git::repository::size(*moduleOf(repo));
    ASSERT_TRUE(loose.ok());
    // git's own report goes through the same parser, so the comparison is between the figures, not
    // their formatting.
    const auto counted = git::repository::parseSize(qs(repo.git({"count-objects", "-v"})));
    ASSERT_TRUE(counted);
    EXPECT_EQ(loose.value(), *counted);
    // Guards against two results that agree because both are zero.
    EXPECT_GT(loose.value().repositorySize, 0);
    // Packing moves the objects out of the loose count, so the second comparison relies on other
    // figures of the report.
    repo.gc();
    const auto packed = git::repository::size(*moduleOf(repo));
    ASSERT_TRUE(packed.ok());
    EXPECT_EQ(packed.value(), *git::repository::parseSize(qs(repo.git({"count-objects", "-v"}))));
}

TEST(SmallQueries, CodeReviewDiffLeavesGeneratedProjectFilesOut)
{
    TestRepo repo;
    const Sha base = *Sha::fromString(qs(repo.commit("base", {{"a.txt", "a\n"}})));
    repo.commit("main moves on", {{"main.txt", "m\n"}});
    // HEAD~1 is "base", so main has a commit that feature lacks.
    repo.branch("feature", "HEAD~1");
    repo.checkout("feature");
    const Sha tip = *Sha::fromString(qs(repo.commit(
        "feature", {{"a.txt", "A\n"}, {"View.xib", "<xib/>\n"}, {"App.xcodeproj/project.pbxproj", "{}\n"}})));
    const Sha main = *Sha::fromString(qs(repo.revParse("main")));
    const auto diff = git::revisions::codeReviewDiff(*moduleOf(repo), main, tip);
    ASSERT_TRUE(diff.ok());
    EXPECT_TRUE(diff.value().contains("+A\n"));
    EXPECT_FALSE(diff.value().contains("main.txt")); // changes since the branch left main only
    EXPECT_FALSE(diff.value().contains("xib"));
    EXPECT_FALSE(diff.value().contains("pbxproj"));
    // The same commit on both sides gives an empty diff and still succeeds.
    EXPECT_TRUE(git::revisions::codeReviewDiff(*moduleOf(repo), base, base).value().isEmpty());
}

TEST(SmallQueries, RemovingPathsFromTheIndexTakesAnyNumberLiterally)
{
    TestRepo repo;
    std::map<std::string, std::string> files;
    // These paths add up to about 100,000 characters, far more than the 32,767 Windows allows for
    // one command line.
    for (int i = 0; i < 6001; ++i)
        files["dir/file " + std::to_string(i) + ".txt"] = "x\n";
    // Names that go wrong when not taken literally: "*" as a pattern would match keep.txt as well,
    // "-n" looks like an option, and a line break would split a list read line by line.
    for (const char* odd : {"*", "-n", "new\nline", "caf\u00e9", "keep.txt"})
        files[odd] = "o\n";
    repo.commit("many", files);

    QStringList paths;
    for (const auto& [path, content] : files)
        if (path != "keep.txt")
            paths << qs(path);
    const auto result = git::workingDirectory::removeFromIndex(*moduleOf(repo), paths, nullptr);
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    // The whole index is compared, so one path left behind or one removed too many fails here.
    EXPECT_EQ(repo.git({"ls-files", "-z"}), std::string("keep.txt") + '\0');
    // Removal stops at the index; the file itself stays on disk.
    EXPECT_TRUE(std::filesystem::exists(repo.file("*")));
    EXPECT_TRUE(git::workingDirectory::removeFromIndex(*moduleOf(repo), {}, nullptr).ok());
}
