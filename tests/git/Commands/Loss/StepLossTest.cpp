#include "Git/Commands/Loss/StepLoss.h"
#include "Git/Commands/Loss/StopEdits.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace krel;
using namespace krel::test;

namespace {

std::vector<std::string> lostIds(const GitResult<git::loss::Loss>& loss)
{
    std::vector<std::string> ids;
    if (loss.ok())
        for (const auto& commit : loss.value().commits)
            ids.push_back(commit.id.toStdString());
    return ids;
}

// git says what no branch, tag or remote branch but those named reaches.
std::vector<std::string> oracle(TestRepo& repo, std::vector<std::string> arguments)
{
    std::vector<std::string> command{"rev-list"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return repo.lines(command);
}

} // namespace

// A stash and the reflog are no home: what only they reach is lost, and said to be still reached.
TEST(StepLoss, CommitsOnlyAStashOrTheReflogReachesAreLostAndSaidSo)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.git({"checkout", "-q", "-b", "feature"});
    const std::string stashed = repo.commitFile("s.txt", "s\n", "stashed on");
    repo.write("s.txt", "changed\n");
    repo.git({"stash", "push", "-q"});
    const std::string only = repo.commitFile("o.txt", "o\n", "only here");
    repo.git({"checkout", "-q", "main"});
    repo.git({"tag", "kept", "main"});

    const auto loss = git::loss::of(*moduleOf(repo), {.kind = git::loss::StepKind::deleteBranch,
                                                      .takenReferences = {QStringLiteral("refs/heads/feature")}});
    ASSERT_TRUE(loss.ok());
    EXPECT_EQ(lostIds(loss), oracle(repo, {"feature", "--not", "--exclude=feature", "--branches", "--tags", "--remotes"}));
    ASSERT_EQ(loss.value().commits.size(), 2u);
    EXPECT_EQ(loss.value().commits[0].id.toStdString(), only);
    EXPECT_EQ(loss.value().commits[0].subject, "only here");
    EXPECT_EQ(loss.value().commits[0].stillReached, git::loss::LostCommit::StillReached::byReflog);
    EXPECT_EQ(loss.value().commits[1].id.toStdString(), stashed);
    EXPECT_EQ(loss.value().commits[1].stillReached, git::loss::LostCommit::StillReached::byStash);

    // Dropping that stash: nothing else reaches what it held but the reflog.
    const std::string stash = repo.revParse("refs/stash");
    repo.git({"branch", "-q", "-D", "feature"});
    const auto dropped = git::loss::of(*moduleOf(repo), {.kind = git::loss::StepKind::dropStash,
                                                         .releasedCommits = {QString::fromStdString(stash + "^1")},
                                                         .droppedStashes = {QString::fromStdString(stash)}});
    EXPECT_EQ(lostIds(dropped), (std::vector<std::string>{stashed}));
    EXPECT_EQ(dropped.value().commits[0].stillReached, git::loss::LostCommit::StillReached::byReflog);
}

// A push's loss is the server's: what the tracking branch has and the pushed commit lacks.
TEST(StepLoss, AForcePushLosesWhatTheRemoteBranchHasAndThePushedCommitLacks)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    const std::string base = repo.commitFile("a.txt", "a\n", "base");
    repo.git({"remote", "add", "origin", "file://" + origin.path()});
    repo.commitFile("r.txt", "r\n", "remote work");
    repo.git({"push", "-q", "origin", "main"});
    repo.git({"branch", "-q", "keep"});
    repo.git({"reset", "-q", "--hard", base});
    const std::string local = repo.commitFile("l.txt", "l\n", "local work");

    const auto loss = git::loss::of(*moduleOf(repo), {.kind = git::loss::StepKind::forcePush,
                                                      .takenReferences = {QStringLiteral("refs/remotes/origin/main")},
                                                      .newTips = {QString::fromStdString(local)},
                                                      .remote = QStringLiteral("origin")});
    // A local branch holding it keeps nothing on the server.
    EXPECT_EQ(lostIds(loss), oracle(repo, {local + "..origin/main"}));
    EXPECT_EQ(lostIds(loss).size(), 1u);
}

// Dropped from a rebase, only the dropped commits count: the others are copied.
TEST(StepLoss, OnlyTheCommitsARebaseDropsAreLost)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    const std::string one = repo.commitFile("1.txt", "1\n", "one");
    repo.commitFile("2.txt", "2\n", "two");
    const auto loss = git::loss::of(*moduleOf(repo), {.kind = git::loss::StepKind::dropCommits,
                                                      .takenReferences = {QStringLiteral("refs/heads/main")},
                                                      .releasedCommits = {QString::fromStdString(one)},
                                                      .releasedOnly = true});
    EXPECT_EQ(lostIds(loss), (std::vector<std::string>{one}));
    repo.git({"branch", "-q", "other", one});
    const auto held = git::loss::of(*moduleOf(repo), {.kind = git::loss::StepKind::dropCommits,
                                                      .takenReferences = {QStringLiteral("refs/heads/main")},
                                                      .releasedCommits = {QString::fromStdString(one)},
                                                      .releasedOnly = true});
    EXPECT_TRUE(lostIds(held).empty());
}

// Each kind of conflict git can stop on: as git left it, the file is git's own; once the user
// changed it, it is the user's. What git merged cleanly is its own too, and so is a file it deleted.
TEST(StepLoss, WhatGitLeftAtAStopIsItsOwnAndWhatTheUserChangedIsNot)
{
    const struct {
        const char* name;
        std::function<void(TestRepo&)> sides; // main and side, on which the merge of side stops
        const char* conflicted;
    } cases[] = {
        {"content",
         [](TestRepo& r) {
             r.commitFile("c.txt", "one\nmain\nthree\n", "main");
             r.checkout("side");
             r.commitFile("c.txt", "one\nside\nthree\n", "side");
         },
         "c.txt"},
        {"content with the base in the markers",
         [](TestRepo& r) {
             r.git({"config", "merge.conflictStyle", "diff3"});
             r.commitFile("c.txt", "one\nmain\nthree\n", "main");
             r.checkout("side");
             r.commitFile("c.txt", "one\nside\nthree\n", "side");
         },
         "c.txt"},
        {"binary",
         [](TestRepo& r) {
             r.commitFile("c.txt", std::string("main\0bin\n", 9), "main");
             r.checkout("side");
             r.commitFile("c.txt", std::string("side\0bin\n", 9), "side");
         },
         "c.txt"},
        {"changed here, deleted there",
         [](TestRepo& r) {
             r.commitFile("c.txt", "main\n", "main");
             r.checkout("side");
             r.git({"rm", "-q", "c.txt"});
             r.commit("side deletes");
         },
         "c.txt"},
        {"added on both",
         [](TestRepo& r) {
             r.commitFile("n.txt", "main\nsame\n", "main");
             r.checkout("side");
             r.commitFile("n.txt", "side\nsame\n", "side");
         },
         "n.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commit("base", {{"c.txt", "one\ntwo\nthree\n"}, {"gone.txt", "g\n"}, {"kept.txt", "k\n"}});
        repo.branch("side");
        c.sides(repo);
        // The side also deletes a file and adds one, which merge cleanly.
        repo.git({"rm", "-q", "gone.txt"});
        repo.commitFile("new.txt", "new\n", "side's clean changes");
        repo.checkout("main");
        repo.tryGit({"merge", "side"});
        const std::string conflicted = c.conflicted;
        ASSERT_EQ(repo.git({"diff", "--name-only", "--diff-filter=U"}), conflicted + "\n");
        const auto module = moduleOf(repo);

        auto files = git::loss::stopFiles(*module);
        ASSERT_TRUE(files.ok());
        for (const char* path : {c.conflicted, "gone.txt", "new.txt"}) {
            EXPECT_TRUE(files.value().stagedOrConflicted.contains(QString::fromUtf8(path))) << path;
            EXPECT_TRUE(files.value().asGitLeftThem.contains(QString::fromUtf8(path))) << path;
        }
        EXPECT_FALSE(files.value().stagedOrConflicted.contains(QStringLiteral("kept.txt")));

        repo.write(conflicted, "my resolution\n");
        repo.write("new.txt", "changed\n");
        files = git::loss::stopFiles(*module);
        ASSERT_TRUE(files.ok());
        EXPECT_FALSE(files.value().asGitLeftThem.contains(QString::fromStdString(conflicted)));
        EXPECT_FALSE(files.value().asGitLeftThem.contains(QStringLiteral("new.txt")));
        EXPECT_TRUE(files.value().asGitLeftThem.contains(QStringLiteral("gone.txt")));
    }
}

// A remote's HEAD names one of its branches and holds nothing of its own: deleting that branch
// loses what only it held, as git counts it, while a reference of another namespace keeps it.
TEST(StepLoss, ASymbolicReferenceHoldsNothingOfItsOwn)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    const std::string only = repo.commitFile("o.txt", "o\n", "only on the remote branch");
    repo.git({"update-ref", "refs/remotes/origin/main", only});
    repo.git({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    const git::loss::Step step{.kind = git::loss::StepKind::deleteRemoteBranch,
                               .takenReferences = {QStringLiteral("refs/remotes/origin/main")}};
    const auto loss = git::loss::of(*moduleOf(repo), step);
    EXPECT_EQ(lostIds(loss), oracle(repo, {only, "--not", "--branches", "--tags"}));
    EXPECT_EQ(lostIds(loss), (std::vector<std::string>{only}));
    repo.git({"update-ref", "refs/backup/main", only});
    EXPECT_TRUE(lostIds(git::loss::of(*moduleOf(repo), step)).empty());
}
