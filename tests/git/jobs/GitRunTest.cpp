/*
 * Runs real child processes through the request methods and compares their results with what git,
 * or a plain shell script, is known to give. The GitRuns fixture supplies a repository with two
 * commits; the cancel tests put /bin/sh in git's place through GitIs or run it by path.
 * Collecting, streaming and reader runs are checked for output, exit status and error kind, and
 * the monitor for its state and text. The last test follows captured failures on through
 * GitFailure::classify to their error kinds and descriptions.
 */
#include "Jobs/JobMonitor.h"
#include "Jobs/ProcessOutputHandler.h"
#include "Models/GitFailure.h"
#include "Models/GitRequest.h"
#include "Models/GitRunSettings.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <thread>

using namespace krel;
using krel::test::TempDir;
using krel::test::TestRepo;

namespace {

QStringList qargs(const std::vector<std::string>& args)
{
    QStringList out;
    for (const auto& a : args)
        out << QString::fromStdString(a);
    return out;
}

GitRequest request(const TestRepo& repo, const std::vector<std::string>& args)
{
    GitRequest r;
    r.currentDir = QString::fromStdString(repo.path());
    r.command = qargs(args);
    return r;
}

// Runs "git" as another program, to drive the runs with plain shell scripts.
class GitIs {
public:
    explicit GitIs(const QString& program)
    {
        auto s = saved_;
        s.gitInstance = GitInstance::custom(program);
        GitRunSettings::set(s);
    }
    // Runs also when an ASSERT leaves the test early, so the process-wide settings do not leak
    // into the next test.
    ~GitIs() { GitRunSettings::set(saved_); }

private:
    // Read before the constructor's body runs, so it holds the settings from before the swap.
    GitRunSettings saved_ = GitRunSettings::current();
};

// Needs a living GitIs set to a shell: the command becomes "sh -c script", while real git would
// take "-c" as a configuration option.
GitRequest shell(const QString& script)
{
    GitRequest r;
    r.command = QStringList{"-c", script};
    return r;
}

class GitRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo.commitFile("a.txt", "one\n", "first");
        repo.commitFile("b.txt", "caf\xe9\n", "second"); // Latin-1 content
    }
    TestRepo repo;
};

} // namespace

TEST_F(GitRuns, CollectingRunsReturnWhatGitPrints)
{
    const std::vector<std::string> args{"log", "--format=%H %s"};
    const auto expected = repo.tryGit(args);
    const QString expectedOut = QString::fromStdString(expected.out);

    const auto monitor = std::make_shared<JobMonitor>();
    const auto collected = request(repo, args).execute(false, monitor);
    ASSERT_TRUE(collected.ok());
    EXPECT_EQ(collected.value().stdoutText.toStdString(), expectedOut.toStdString());
    EXPECT_EQ(monitor->output().toStdString(), ("$ git log \"--format=%H %s\"\n\n" + expectedOut + "\n\n").toStdString());

    const auto bt = request(repo, args).executeBt(false, nullptr);
    ASSERT_TRUE(bt.ok());
    EXPECT_EQ(bt.value().stdoutText.toStdString(), expectedOut.toStdString());

    const auto data = request(repo, args).executeData(nullptr, std::nullopt);
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data.value().stdoutData.toStdString(), expected.out);

    const auto reader = request(repo, args).executeWithReader();
    ASSERT_TRUE(reader.ok());
    QStringList lines;
    while (const auto line = reader.value()->nextLine())
        lines << *line;
    // The reader hands out lines without their line feeds, so they are put back here; the callback
    // run further down keeps them, so its lines are joined with nothing between.
    EXPECT_EQ((lines.join('\n') + '\n').toStdString(), expectedOut.toStdString());
    // An empty result means git ended well; FailingGitIsNeverOutput shows the other case.
    EXPECT_FALSE(reader.value()->finish());

    QStringList streamed;
    std::mutex mutex;
    const auto callback = request(repo, args).executeWithCallback(
        std::nullopt, EnvPathMode::parent,
        [&](const QString& l) {
            std::lock_guard lock(mutex);
            streamed << l;
        },
        [](const QString&) {}, nullptr);
    ASSERT_TRUE(callback.ok());
    EXPECT_EQ(streamed.join(QString()).toStdString(), expectedOut.toStdString());

    // Not UTF-8: read as ISO Latin 1, nothing lost.
    const auto latin1 = request(repo, {"cat-file", "-p", "HEAD:b.txt"}).execute(true, nullptr);
    ASSERT_TRUE(latin1.ok());
    EXPECT_EQ(latin1.value().stdoutText, QString::fromUtf8("caf\u00e9\n"));
}

TEST_F(GitRuns, LargeInputComesBackWhole)
{
    // Ten mebibytes are far more than a pipe holds, so the run must read output while it still
    // writes input; otherwise cat would block on its full output and stop reading.
    QByteArray input;
    while (input.size() < 10 * 1024 * 1024)
        input += "some line of input " + QByteArray::number(input.size()) + '\n';
    GitRequest cat;
    cat.path = QStringLiteral("/bin/cat");
    cat.stdinData = input;
    const auto viaCore = cat.executeBt(true, nullptr);
    ASSERT_TRUE(viaCore.ok());
    EXPECT_EQ(viaCore.value().stdoutText.toLatin1(), input);

    auto hash = request(repo, {"hash-object", "--stdin"});
    hash.stdinData = input;
    const auto hashed = hash.execute(true, nullptr);
    ASSERT_TRUE(hashed.ok());
    // The hash depends on each byte, so equal hashes show that the input reached git whole.
    EXPECT_EQ(hashed.value().stdoutText.toStdString(),
              repo.tryGit({"hash-object", "--stdin"}, input.toStdString()).out);
}

TEST_F(GitRuns, MissingWorkingDirectoryStartsNothing)
{
    TempDir dir;
    QFile(QString::fromStdString(dir.file("plain"))).open(QIODevice::WriteOnly);
    // One path does not exist and the other is a plain file; both count as a missing working
    // directory.
    for (const std::string& missing : {dir.file("nope"), dir.file("plain")}) {
        GitRequest r;
        r.currentDir = QString::fromStdString(missing);
        r.command = QStringList{"status"};
        const auto monitor = std::make_shared<JobMonitor>();
        const auto result = r.execute(false, monitor);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, GitResponseError::Kind::workingDirectoryNotExists);
        EXPECT_EQ(result.error().toResultError().kind, ResultError::Kind::gitWorkingDirectoryNotExists);
        EXPECT_EQ(r.executeInCore({}, {}, EnvPathMode::parent, monitor).error().process.kind,
                  ProcessError::Kind::workingDirectoryNotExists);
        // No child was started, so there is nothing a cancel could stop.
        EXPECT_FALSE(monitor->cancelationAction());
    }
}

TEST_F(GitRuns, FailingGitIsNeverOutput)
{
    const auto monitor = std::make_shared<JobMonitor>();
    const auto result = request(repo, {"rev-parse", "--verify", "nope"}).execute(true, monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, GitResponseError::Kind::unknownError);
    EXPECT_EQ(result.error().status, 128);
    EXPECT_EQ(result.error().stderrText, "fatal: Needed a single revision\n");
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);

    const auto reader = request(repo, {"log", "nope"}).executeWithReader();
    // Starting the reader succeeds although git fails: the failure comes out at finish(), after
    // the lines have ended, so a caller who skips it would take this for empty output.
    ASSERT_TRUE(reader.ok());
    EXPECT_FALSE(reader.value()->nextLine());
    ASSERT_TRUE(reader.value()->finish());
    // A second finish() still gives the same failure.
    EXPECT_EQ(reader.value()->finish()->status, 128);

    const auto bt = request(repo, {"rev-parse", "--verify", "nope"}).executeBt(true, nullptr);
    ASSERT_FALSE(bt.ok());
    EXPECT_EQ(bt.error().status, 128);
}

TEST_F(GitRuns, StreamedCloneShowsProgress)
{
    for (int i = 0; i < 30; ++i)
        repo.commitFile("f" + std::to_string(i) + ".txt", std::string(2000, char('a' + i % 26)), "c");
    TempDir target;
    const auto monitor = std::make_shared<JobMonitor>();
    ProcessOutputHandler handler(monitor);
    std::mutex mutex;
    QStringList stderrLines;
    GitRequest clone;
    // --no-local makes git use its normal transport for a path on this machine instead of copying
    // objects directly, and --progress makes it report although stderr is no terminal.
    clone.command = QStringList{"clone", "--progress", "--no-local", QString::fromStdString(repo.path()),
                                QString::fromStdString(target.file("clone"))};
    const auto result = clone.executeWithCallback(
        std::nullopt, EnvPathMode::parent, [&](const QString& l) { handler.handleStdout(l); },
        [&](const QString& l) {
            {
                std::lock_guard lock(mutex);
                stderrLines << l;
            }
            handler.handleStderr(l);
        },
        monitor);
    ASSERT_TRUE(result.ok());
    // git ends a progress update with a carriage return, and such updates must arrive as lines
    // with that character kept.
    EXPECT_TRUE(std::any_of(stderrLines.begin(), stderrLines.end(),
                            [](const QString& l) { return l.contains('%') && l.endsWith('\r'); }));
    EXPECT_EQ(monitor->progress(), 100.0);
    EXPECT_TRUE(monitor->output().startsWith("$ git clone --no-local "));
    EXPECT_EQ(TestRepo::at(target.file("clone")).revParse("HEAD"), repo.revParse("HEAD"));
}

TEST_F(GitRuns, LockedIndexRetry)
{
    // An untracked file makes git add write the index, which it cannot do while index.lock exists.
    repo.write("new.txt", "x\n");
    const std::string lock = repo.gitDir() + "/index.lock";
    const auto run = [&] {
        const auto monitor = std::make_shared<JobMonitor>();
        ProcessOutputHandler handler(monitor);
        const auto result =
            request(repo, {"add", "new.txt"}).executeRetryingWhileLocked(3, handler, EnvPathMode::parent, monitor);
        // A run that succeeded has no error to classify, so a decode error takes its place; the
        // first caller ignores that part.
        return std::tuple(result, monitor->output(), handler.stderrText(), GitFailure::classify(
            result.ok() ? GitResponseError::of(GitResponseError::Kind::decodeError) : result.error(), handler.stderrText()));
    };

    repo.write(".git/index.lock", "");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        std::remove(lock.c_str());
    });
    const auto [released, releasedOutput, releasedErr, unused] = run();
    // Joined before the checks, since destroying a thread that is still joinable ends the program.
    release.join();
    EXPECT_TRUE(released.ok());
    const auto retries = releasedOutput.count("Repository is locked. Retrying…");
    // How many tries fall into the 800 milliseconds depends on timing, so one or two retries pass.
    EXPECT_TRUE(retries == 1 || retries == 2) << retries;
    EXPECT_EQ(releasedErr, ""); // only the last run's output is kept

    repo.write(".git/index.lock", "");
    const auto [held, heldOutput, heldErr, error] = run();
    std::remove(lock.c_str());
    ASSERT_FALSE(held.ok());
    // A streamed run's error carries the exit code, and the text to classify comes from the
    // handler.
    EXPECT_EQ(held.error().kind, GitResponseError::Kind::errorExitCode);
    EXPECT_EQ(heldOutput.count("Repository is locked. Retrying…"), 3);
    EXPECT_EQ(error.kind, ResultError::Kind::repositoryIsLocked);
    EXPECT_EQ(error.description(), heldErr);
}

TEST(GitRunCancel, CoreRunKillsTheWholeGroup)
{
    const auto monitor = std::make_shared<JobMonitor>();
    GitRequest r;
    r.path = QStringLiteral("/bin/sh");
    // Two sleeps, one in the background, outlive a shell that is killed alone; the cancel has to
    // reach the whole process group.
    r.command = QStringList{"-c", "sleep 60 & sleep 60"};
    std::thread canceller([&] {
        // Leaves the child time to start, so the cancel hits a running process.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        monitor->cancel();
    });
    const auto result = r.executeInCore({}, {}, EnvPathMode::parent, monitor);
    canceller.join();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, GitResponseError::Kind::canceled);
    EXPECT_EQ(result.error().toResultError().kind, ResultError::Kind::canceled);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
    EXPECT_FALSE(monitor->cancelationAction());
}

TEST(GitRunCancel, SignalKilledChildIsAFailure)
{
    GitRequest core;
    core.path = QStringLiteral("/bin/sh");
    // $$ is the shell's own process id, so the script kills itself.
    core.command = QStringList{"-c", "kill -SEGV $$"};
    const auto viaCore = core.executeInCore({}, {}, EnvPathMode::parent, std::make_shared<JobMonitor>());
    ASSERT_FALSE(viaCore.ok());
    // A child killed by a signal reports 128 plus the signal's number, as shells do: 139 for
    // SIGSEGV.
    EXPECT_EQ(viaCore.error().status, 128 + 11);

    // execute and executeWithCallback are run here without a path of their own, so the shell has
    // to take git's place.
    GitIs sh(QStringLiteral("/bin/sh"));
    const auto collected = shell("kill -SEGV $$").execute(true, nullptr);
    ASSERT_FALSE(collected.ok());
    EXPECT_EQ(collected.error().status, 128 + 11);
    const auto streamed = shell("kill -SEGV $$").executeWithCallback(std::nullopt, EnvPathMode::parent, {}, {}, nullptr);
    ASSERT_FALSE(streamed.ok());
    EXPECT_EQ(streamed.error().status, 128 + 11);
}

TEST(GitRunCancel, UserCancelEndsCanceledNotFailed)
{
    GitIs sh(QStringLiteral("/bin/sh"));
    const auto monitor = std::make_shared<JobMonitor>();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        monitor->cancel();
    });
    const auto result = shell("sleep 60").execute(false, monitor);
    canceller.join();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, GitResponseError::Kind::canceled);
    // The canceled state must win over the failure a killed child would otherwise mean.
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);

    // A cancel that came first stops the next run as soon as its child exists.
    const auto again = shell("sleep 60").executeWithCallback(std::nullopt, EnvPathMode::parent, {}, {}, monitor);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, GitResponseError::Kind::canceled);

    // executeData takes a token instead of a monitor; here it is canceled before the run begins.
    const auto token = std::make_shared<CancelationToken>();
    token->cancel();
    EXPECT_EQ(shell("sleep 60").executeData(token, std::nullopt).error().kind, GitResponseError::Kind::canceled);
}

TEST(GitFailures, CapturedFailuresMapToErrors)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("other");
    repo.checkout("other");
    repo.commitFile("a.txt", "theirs\n", "theirs");
    repo.git({"checkout", "-"});
    // Both branches now differ in a.txt, and the uncommitted edit that follows is what checkout
    // and merge refuse to overwrite.
    repo.commitFile("a.txt", "two\n", "second");
    repo.write("a.txt", "local change\n");
    // The line to remove is not in a.txt, so the hunk cannot apply.
    repo.write("bad.patch", "--- a/a.txt\n+++ b/a.txt\n@@ -1 +1 @@\n-nothing like this\n+x\n");
    TempDir empty;

    const struct {
        std::vector<std::string> args;
        std::function<void()> before;
        ResultError::Kind kind;
        QString descriptionStart;
    } cases[] = {
        {{"checkout", "other"}, {}, ResultError::Kind::checkoutLocalChangesWouldBeOverwritten,
         "error: Your local changes to the following files would be overwritten by checkout:"},
        {{"merge", "other"}, {}, ResultError::Kind::mergeLocalChangesWouldBeOverwritten,
         "error: Your local changes to the following files would be overwritten by merge:"},
        {{"apply", "bad.patch"}, {}, ResultError::Kind::patchDoesNotApply, "error: patch failed: a.txt:1"},
        {{"add", "a.txt"}, [&] { repo.write(".git/index.lock", ""); }, ResultError::Kind::repositoryIsLocked,
         "fatal: Unable to create '"},
        {{"ls-remote", "file://" + empty.path() + "/missing"}, {}, ResultError::Kind::connectionError,
         "fatal: '" + QString::fromStdString(empty.path()) + "/missing' does not appear to be a git repository"},
    };
    for (const auto& c : cases) {
        if (c.before)
            c.before();
        const auto result = request(repo, c.args).execute(true, nullptr);
        // Removed before the ASSERT and before the next case, whose git run would otherwise meet
        // the lock; without a lock the call just fails.
        std::remove((repo.gitDir() + "/index.lock").c_str());
        ASSERT_FALSE(result.ok()) << c.args[0];
        const auto error = GitFailure::classify(result.error());
        EXPECT_EQ(error.kind, c.kind) << c.args[0];
        // Just the start is compared, as the rest can hold temporary paths or git's advice.
        EXPECT_TRUE(error.description().startsWith(c.descriptionStart)) << error.description().toStdString();
    }

    const QString authStderr = "remote: HTTP Basic: Access denied\nfatal: Authentication failed for 'https://x/'\n";
    const auto auth = GitFailure::classify(GitResponseError::unknownError(128, {}, authStderr));
    EXPECT_EQ(auth.kind, ResultError::Kind::connectionError);
    EXPECT_EQ(auth.connectionError->kind, ConnectionError::Kind::generic);
    EXPECT_EQ(auth.description(), authStderr);
    // An exit-code error brings no text, so stderr is passed separately; this text yields the
    // GitHub kind where the denied login above stays generic.
    const auto notFound =
        GitFailure::classify(GitResponseError::exitCode(128), "remote: Repository not found.\nfatal: https://github.com/a/b");
    EXPECT_EQ(notFound.connectionError->kind, ConnectionError::Kind::gitHubConnectionError);

    const auto exitCode = GitFailure::classify(GitResponseError::exitCode(128), "fatal: something else\n");
    // A text that matches no known failure is not shown; the description names the exit code
    // instead.
    EXPECT_EQ(exitCode.description(), "[Internal bug] Unhandled error exit code 128");
    EXPECT_EQ(GitResponseError::exitCode(-2).toResultError().description(),
              "[Internal bug] Unhandled error exit code -2");
}
