// The runner's gate: a command line that can lose a commit or a change runs only with its step's
// answer, carried to the worker threads the answer starts work on. git says what is left.

#include "Jobs/WorkerPool.h"
#include "Runs/Gate/AnsweredSteps.h"
#include "Runs/Gate/LosingCommands.h"
#include "Runs/GitRequest.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace krel::test {
namespace {

using git::loss::StepKind;

QStringList words(const std::vector<std::string>& args)
{
    QStringList out;
    for (const auto& arg : args)
        out << QString::fromStdString(arg);
    return out;
}

// One row of the table: a command line, the state of HEAD it is judged under, and the verdict
// expected for it.
struct Line {
    std::vector<std::string> arguments;
    bool headDetached;
    // The row's name, empty for a line that loses nothing; the references it must have asked about.
    const char* row;
    QStringList references;
};

TEST(LosingCommands, TheTableKnowsTheLinesThatLoseAndNoOthers)
{
    // Near twins sit side by side to pin down what tips the verdict. In the push of
    // "1:refs/heads/new" and ":refs/heads/old" just the second has an empty source and deletes, so
    // refs/remotes/origin/old is the one reference expected. Branches deleted on a remote are
    // named by their remote-tracking reference, tags by their own. "checkout main" loses something
    // when HEAD is detached, but "checkout HEAD -- a.txt" does not, since it restores a file and
    // leaves HEAD in place.
    const Line lines[] = {
        {{"branch", "-D", "--end-of-options", "a", "b"}, false, "deleting a branch", {"refs/heads/a", "refs/heads/b"}},
        {{"branch", "--end-of-options", "new", "main"}, false, "", {}},
        {{"tag", "--delete", "--end-of-options", "v1", "v2"}, false, "deleting a tag", {"refs/tags/v1", "refs/tags/v2"}},
        {{"tag", "--annotate", "v1"}, false, "", {}},
        {{"update-ref", "refs/heads/a", "new", "old"}, false, "moving or deleting a reference", {"refs/heads/a"}},
        {{"push", "--force-with-lease=refs/heads/a:1", "--delete", "--end-of-options", "origin", "refs/heads/a", "refs/tags/v"},
         false, "a deleting push", {"refs/remotes/origin/a", "refs/tags/v"}},
        {{"push", "--atomic", "--end-of-options", "origin", "1:refs/heads/new", ":refs/heads/old"}, false, "a deleting push",
         {"refs/remotes/origin/old"}},
        {{"push", "--force-with-lease", "origin", "main"}, false, "a forced push", {}},
        {{"push", "origin", "+main"}, false, "a forced push", {}},
        {{"push", "--set-upstream", "origin", "main"}, false, "", {}},
        {{"fetch", "--prune", "--tags", "--force", "origin"}, false, "a forced fetch of tags", {}},
        {{"fetch", "--prune", "--tags", "origin"}, false, "", {}},
        {{"remote", "remove", "--", "origin"}, false, "removing a remote", {}},
        {{"remote", "rename", "--", "a", "b"}, false, "", {}},
        {{"checkout", "--progress", "main", "--"}, true, "a checkout away from a detached HEAD", {}},
        {{"checkout", "--progress", "main", "--"}, false, "", {}},
        {{"checkout", "--progress", "--force", "main", "--"}, false, "a checkout over uncommitted changes", {}},
        {{"checkout", "HEAD", "--", "a.txt"}, true, "", {}},
        {{"-c", "x=y", "reset", "--hard", "HEAD"}, false, "a reset", {}},
        {{"reset", "-q", "HEAD", "--", "a.txt"}, false, "", {}},
        {{"clean", "-f"}, false, "cleaning untracked files", {}},
        {{"clean", "-n"}, false, "", {}},
        {{"stash", "drop", "stash@{0}"}, false, "dropping a stash", {}},
        {{"stash", "push", "-m", "x"}, false, "", {}},
        {{"worktree", "remove", "--force", "/w"}, false, "removing a worktree", {}},
        {{"worktree", "prune"}, false, "pruning worktrees", {}},
        {{"--literal-pathspecs", "submodule", "deinit", "--force", "--", "lib"}, false, "removing a submodule", {}},
        {{"rebase", "--abort"}, false, "abort or skip at a stop", {}},
        {{"cherry-pick", "--skip"}, false, "abort or skip at a stop", {}},
        {{"rebase", "--continue"}, false, "", {}},
        {{git::loss::rebaseListLine, "d", "1234abc", "a", "subject"}, false, "a dropped step of an interactive rebase's list", {}},
        {{git::loss::rebaseListLine, "drop", "1234abc", "subject"}, false, "a dropped step of an interactive rebase's list", {}},
        {{git::loss::rebaseListLine, "f", "-C", "1234abc", "subject"}, false, "", {}},
        {{git::loss::rebaseListLine, "reset", "onto"}, false, "", {}},
    };
    for (const Line& line : lines) {
        // The state of HEAD is passed as a callable, which lets the table answer for it without a
        // repository.
        const auto command = git::loss::losingCommand(words(line.arguments), [&] { return line.headDetached; });
        SCOPED_TRACE(words(line.arguments).join(' ').toStdString());
        // An empty row name begins with the terminating zero, so this expects a match exactly for
        // the lines that have a name.
        ASSERT_EQ(command.has_value(), *line.row != 0);
        if (!command)
            continue;
        EXPECT_EQ(command->row->what, QString::fromLatin1(line.row));
        EXPECT_EQ(command->references, line.references);
    }
}

// A repository with one commit and two tags, whose deletion the tests attempt with and without an
// answer. The variable is set in the process environment, so TearDown removes it again to keep it
// from reaching other tests.
class LossGate : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv(git::loss::refuseVariable, "1");
        repo.commitFile("a.txt", "a\n", "base");
        // Two tags, so that an answer can cover one and leave out the other.
        repo.git({"tag", "v1"});
        repo.git({"tag", "v2"});
    }
    void TearDown() override { qunsetenv(git::loss::refuseVariable); }

    // Sends the same line through GitRequest in each test, so a different outcome comes from the
    // answer in force and not from the command.
    GitResponse deleteTags() const
    {
        return GitRequest{.currentDir = QString::fromStdString(repo.path()),
                          .command = {"tag", "--delete", "--end-of-options", "v1", "v2"}}
            .run();
    }
    // True while at least one tag remains. The tests that expect a refusal use it to see that the
    // repository was not touched, whatever the response says.
    bool tagsLeft() { return !repo.lines({"tag", "-l"}).empty(); }

    TestRepo repo;
};

TEST_F(LossGate, AnUnansweredLineFailsNamingItselfAndGitNeverRunsIt)
{
    const GitResponse refused = deleteTags();
    ASSERT_FALSE(refused.ok());
    // The message must carry the complete command line and the name of the matched row, so a
    // refusal can be traced to the step that lacks its answer.
    EXPECT_TRUE(refused.error().description().contains("git tag --delete --end-of-options v1 v2 (deleting a tag)"))
        << refused.error().description().toStdString();
    EXPECT_TRUE(tagsLeft());
}

TEST_F(LossGate, AnAnswerAboutSomeOfTheReferencesLetsNoneGo)
{
    std::optional<GitResponse> outcome;
    // afterAnswer returns a callable, and the trailing parentheses run it here. The answer names
    // v1 alone while the command deletes both tags, so the whole line has to be refused.
    git::loss::afterAnswer({{StepKind::deleteTag, {"refs/tags/v1"}}}, [&] { outcome = deleteTags(); })();
    // The optional is still empty if the callable never ran the work, which keeps that case apart
    // from a refusal.
    ASSERT_TRUE(outcome && !outcome->ok());
    EXPECT_TRUE(outcome->error().description().contains("nothing asked about refs/tags/v2"))
        << outcome->error().description().toStdString();
    EXPECT_TRUE(tagsLeft());
}

TEST_F(LossGate, TheAnswerGoesWithTheWorkItStartsAndNoFurther)
{
    // The deletion on a worker thread, as a job runs it; a deadline only catches a hang.
    const auto onWorker = [this] {
        // A promise can be moved but not copied. Behind a shared pointer the lambda stays
        // copyable, and the promise outlives this function until the worker has set it.
        auto deleted = std::make_shared<std::promise<bool>>();
        std::future<bool> done = deleted->get_future();
        WorkerPool::shared().start([this, deleted] { deleted->set_value(deleteTags().ok()); });
        return done;
    };
    std::future<bool> answered;
    // The work is merely started while the answer is in force; the deletion itself may run after
    // the callable has returned. It succeeds only if the answer was taken along when the work was
    // started.
    git::loss::afterAnswer({{StepKind::deleteTag, {"refs/tags/v1", "refs/tags/v2"}}}, [&] { answered = onWorker(); })();
    ASSERT_EQ(answered.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_TRUE(answered.get());
    EXPECT_FALSE(tagsLeft());

    // Work started after the answer was handed on carries none.
    repo.git({"tag", "v1"});
    // Both tags are created anew because the first deletion removed them; otherwise the second one
    // would fail for want of tags.
    repo.git({"tag", "v2"});
    std::future<bool> later = onWorker();
    ASSERT_EQ(later.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    // The pool may hand this work to the thread that did the answered deletion, so the refusal
    // also shows that no answer stays behind on a worker.
    EXPECT_FALSE(later.get());
    EXPECT_TRUE(tagsLeft());
}

} // namespace
} // namespace krel::test
