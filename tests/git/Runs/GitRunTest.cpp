/*
 * Runs real child processes, git as well as small shell scripts, and checks what comes back:
 * collected text, raw bytes, streamed lines, errors and the state of the job monitor. A request
 * holds the directory, command and input, while the run options choose where output goes, who can
 * cancel and how often a locked index is retried. Failures arrive as a result error, which
 * GitFailure::classify then turns into a more specific kind from git's stderr. Many tests repeat a
 * run with and without a monitor or handlers, because both ways must agree.
 */
#include "Jobs/JobMonitor.h"
#include "git/Support/GitIs.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitFailure.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

using namespace krel;
using krel::test::GitIs;
using krel::test::TempDir;
using krel::test::TestRepo;
using krel::test::waitFor;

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

// Leaves the path unset, so the arguments go to whatever program stands for git. Callers first put
// /bin/sh in that place with GitIs; real git would read "-c" as its own option.
GitRequest shell(const QString& script)
{
    GitRequest r;
    r.command = QStringList{"-c", script};
    return r;
}

// Names /bin/sh as the program itself, so it works without GitIs and the run is one of a plain
// program.
GitRequest program(const QString& script)
{
    GitRequest r = shell(script);
    r.path = QStringLiteral("/bin/sh");
    return r;
}

// Cancels the monitor once the run is under way.
class CancelSoon {
public:
    // The thread owns its own reference to the monitor, so the monitor stays alive until the
    // cancel has been delivered.
    explicit CancelSoon(std::shared_ptr<JobMonitor> monitor)
        : thread_([monitor = std::move(monitor)] {
              // Gives the child time to start. A cancel that comes before the start is a case of
              // its own, tested in UserCancelEndsCanceledNotFailed.
              std::this_thread::sleep_for(std::chrono::milliseconds(300));
              monitor->cancel();
          })
    {
    }
    // A thread that is still joinable when destroyed ends the process, so the join is required. It
    // also makes sure the cancel has happened before the checks that follow the scope.
    ~CancelSoon() { thread_.join(); }

private:
    std::thread thread_;
};

class GitRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo.commitFile("a.txt", "one\n", "first");
        // The byte E9 followed by a line feed is not valid UTF-8, which forces the fallback when
        // this file is read back.
        repo.commitFile("b.txt", "caf\xe9\n", "second"); // Latin-1 content
    }
    TestRepo repo;
};

} // namespace

TEST_F(GitRuns, CollectingRunsReturnWhatGitPrints)
{
    // The blank in the format makes the monitor's echo of the command quote that argument, while
    // git receives it unquoted as one word.
    const std::vector<std::string> args{"log", "--format=%H %s"};
    const auto expected = repo.tryGit(args);
    const QString expectedOut = QString::fromStdString(expected.out);

    const auto monitor = std::make_shared<JobMonitor>();
    const auto collected = request(repo, args).run({.monitor = monitor});
    ASSERT_TRUE(collected.ok());
    EXPECT_EQ(collected.value().stdoutText.toStdString(), expectedOut.toStdString());
    // The monitor shows the quoted command line, an empty line, the output and two more line
    // feeds.
    EXPECT_EQ(monitor->output().toStdString(), ("$ git log '--format=%H %s'\n\n" + expectedOut + "\n\n").toStdString());

    const auto plain = request(repo, args).run();
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value().stdoutText.toStdString(), expectedOut.toStdString());

    // Asking for bytes fills stdoutData, which is compared with git's output without any decoding
    // in between.
    const auto data = request(repo, args).run({.out = StreamOutput::bytes()});
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(data.value().stdoutData.toStdString(), expected.out);

    QStringList streamed;
    const auto lines = request(repo, args).run({.out = StreamOutput::lines([&](const QString& l) { streamed << l; })});
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(streamed.join(QString()).toStdString(), expectedOut.toStdString());
    // Two commits, one line for each; joined without a separator they give the whole output, so
    // the line ends were kept.
    EXPECT_EQ(streamed.size(), 2);

    // Not UTF-8: read as ISO Latin 1, nothing lost.
    const auto latin1 = request(repo, {"cat-file", "-p", "HEAD:b.txt"}).run({.silent = true});
    ASSERT_TRUE(latin1.ok());
    EXPECT_EQ(latin1.value().stdoutText, QString::fromUtf8("caf\u00e9\n"));
}

TEST(GitRunOutput, LinesKeepTheirEndsFiltersDropThem)
{
    // The stream mixes the kinds of ending: "\n", "\r\n" and none at all on stdout, and a lone
    // "\r" on stderr, as progress output has it.
    const QString script = "printf 'a\\nb\\r\\nlast'; printf '10%%\\r20%%\\nerr\\n' >&2";
    QStringList out, err;
    const auto lines = program(script).run({.out = StreamOutput::lines([&](const QString& l) { out << l; }),
                                            .err = StreamOutput::lines([&](const QString& l) { err << l; })});
    ASSERT_TRUE(lines.ok());
    // "\r\n" counts as one ending and is not split, and the unfinished "last" is still delivered
    // when the stream closes.
    EXPECT_EQ(out, (QStringList{"a\n", "b\r\n", "last"}));
    EXPECT_EQ(err, (QStringList{"10%\r", "20%\n", "err\n"}));

    // A filter sees the line without its ending, so "b" matches "b\r\n" and is dropped. Kept lines
    // are joined again with "\n": "last" gains one, and "10%\r" comes back as "10%\n".
    const auto filtered =
        program(script).run({.out = StreamOutput::filtered([](const QString& l) { return l != "b"; }),
                             .err = StreamOutput::filtered([](const QString& l) { return l.endsWith('%'); })});
    ASSERT_TRUE(filtered.ok());
    EXPECT_EQ(filtered.value().stdoutText, "a\nlast\n");
    EXPECT_EQ(filtered.value().stderrText, "10%\n20%\n");

    // A stream without a handler is kept while the other one streams.
    err.clear();
    const auto mixed = program(script).run({.err = StreamOutput::lines([&](const QString& l) { err << l; })});
    ASSERT_TRUE(mixed.ok());
    EXPECT_EQ(mixed.value().stdoutText, "a\nb\r\nlast");
    EXPECT_EQ(err.size(), 3);
}

TEST_F(GitRuns, LargeInputComesBackWhole)
{
    // Ten megabytes is far more than a pipe holds. cat writes while it reads, so input and output
    // must be served at the same time, or both sides would wait for each other.
    QByteArray input;
    while (input.size() < 10 * 1024 * 1024)
        input += "some line of input " + QByteArray::number(input.size()) + '\n';
    GitRequest cat;
    cat.path = QStringLiteral("/bin/cat");
    cat.stdinData = input;
    const auto collected = cat.run({.silent = true});
    ASSERT_TRUE(collected.ok());
    EXPECT_EQ(collected.value().stdoutText.toLatin1(), input);

    // With a monitor the run can be cancelled, so its output is gathered line by line.
    auto hash = request(repo, {"hash-object", "--stdin"});
    hash.stdinData = input;
    const auto hashed = hash.run({.monitor = std::make_shared<JobMonitor>(), .silent = true});
    ASSERT_TRUE(hashed.ok());
    // Equal hashes show that the input arrived complete and in order without comparing the data
    // itself.
    EXPECT_EQ(hashed.value().stdoutText.toStdString(),
              repo.tryGit({"hash-object", "--stdin"}, input.toStdString()).out);
}

TEST_F(GitRuns, MissingWorkingDirectoryStartsNothing)
{
    TempDir dir;
    // An existing path that is not a directory, and also a file without execute permission; both
    // properties are used below.
    QFile(QString::fromStdString(dir.file("plain"))).open(QIODevice::WriteOnly);
    for (const std::string& missing : {dir.file("nope"), dir.file("plain")}) {
        // The directory must be checked for git and for other programs alike, hence the second
        // round with /bin/true.
        for (const bool isProgram : {false, true}) {
            GitRequest r;
            r.currentDir = QString::fromStdString(missing);
            r.command = QStringList{"status"};
            if (isProgram)
                r.path = QStringLiteral("/bin/true");
            const auto monitor = std::make_shared<JobMonitor>();
            const auto result = r.run({.monitor = monitor});
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error().kind, ResultError::Kind::gitWorkingDirectoryNotExists);
            EXPECT_EQ(result.error().text.toStdString(), missing);
            // No child was started, so nothing may be left on the monitor for a later cancel to
            // act on.
            EXPECT_FALSE(monitor->cancelationAction());
        }
    }
    GitRequest notAProgram;
    notAProgram.path = QString::fromStdString(dir.file("plain"));
    // The file exists but cannot be executed, which has to be reported as a problem of the path
    // and not as a failure of git.
    EXPECT_EQ(notAProgram.run().error().kind, ResultError::Kind::launchPathIsNotExecutable);
}

TEST_F(GitRuns, FailingGitIsNeverOutput)
{
    const auto monitor = std::make_shared<JobMonitor>();
    const auto result = request(repo, {"rev-parse", "--verify", "nope"}).run({.monitor = monitor, .silent = true});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_EQ(result.error().exitStatus, 128);
    // Nobody streamed stderr here, so the error itself carries the text; the second half of the
    // test shows the opposite case.
    EXPECT_EQ(result.error().stderrText, "fatal: Needed a single revision\n");
    EXPECT_EQ(monitor->state(), JobMonitorState::failed);

    // Its output went to the handlers: the status alone, which nobody handled.
    const auto streamed = request(repo, {"log", "nope"}).run({.err = StreamOutput::lines([](const QString&) {})});
    ASSERT_FALSE(streamed.ok());
    EXPECT_EQ(streamed.error().exitStatus, 128);
    EXPECT_EQ(streamed.error().description(), "[Internal bug] Unhandled error exit code 128");
}

TEST_F(GitRuns, StreamedCloneShowsProgress)
{
    for (int i = 0; i < 30; ++i)
        repo.commitFile("f" + std::to_string(i) + ".txt", std::string(2000, char('a' + i % 26)), "c");
    TempDir target;
    const auto monitor = std::make_shared<JobMonitor>();
    ProcessOutputHandler handler(monitor);
    GitRequest clone;
    // For a local path git would copy or link the object files directly. --no-local makes it use
    // the normal transport, which reports progress on stderr.
    clone.command = QStringList{"clone", "--progress", "--no-local", QString::fromStdString(repo.path()),
                                QString::fromStdString(target.file("clone"))};
    auto options = RunOptions::streamedTo(handler);
    QStringList stderrLines;
    // Replaces the stderr part of the options, so the line must be passed on by hand; without that
    // call the handler would see no progress and the monitor would not reach 100.
    options.err = StreamOutput::lines([&](const QString& l) {
        stderrLines << l;
        handler.handleStderr(l);
    });
    const auto result = clone.run(options);
    ASSERT_TRUE(result.ok());
    // Progress updates end in a lone carriage return, so finding one proves that they arrive as
    // separate lines and not joined until the next line feed.
    EXPECT_TRUE(std::any_of(stderrLines.begin(), stderrLines.end(),
                            [](const QString& l) { return l.contains('%') && l.endsWith('\r'); }));
    EXPECT_EQ(monitor->progress(), 100.0);
    EXPECT_TRUE(monitor->output().startsWith("$ git clone --progress --no-local "));
    EXPECT_EQ(TestRepo::at(target.file("clone")).revParse("HEAD"), repo.revParse("HEAD"));
}

TEST_F(GitRuns, LockedIndexRetry)
{
    repo.write("new.txt", "x\n");
    const std::string lock = repo.gitDir() + "/index.lock";
    // A new monitor and handler for each call keep the counts and the stderr text of the two
    // scenarios apart.
    const auto run = [&] {
        const auto monitor = std::make_shared<JobMonitor>();
        ProcessOutputHandler handler(monitor);
        auto options = RunOptions::streamedTo(handler);
        options.lockedIndexRetries = 3;
        options.envPathMode = EnvPathMode::parent;
        const auto result = request(repo, {"add", "new.txt"}).run(options);
        return std::tuple(result, monitor->output(), handler.stderrText());
    };

    repo.write(".git/index.lock", "");
    std::thread release([&] {
        // Long enough for the first attempt to meet the lock, short enough to free it before three
        // retries are used up. The exact attempt that gets through depends on timing, so the count
        // below may be one or two.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        std::remove(lock.c_str());
    });
    const auto [released, releasedOutput, releasedErr] = run();
    release.join();
    EXPECT_TRUE(released.ok());
    const auto retries = releasedOutput.count("Repository is locked. Retrying…");
    EXPECT_TRUE(retries == 1 || retries == 2) << retries;
    EXPECT_EQ(releasedErr, ""); // only the last run's output is kept

    repo.write(".git/index.lock", "");
    const auto [held, heldOutput, heldErr] = run();
    // git does not remove a lock it did not create, so the test does, and does it before the
    // assertions that could leave the function early.
    std::remove(lock.c_str());
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error().exitStatus, 128);
    // Three retries follow the first attempt, so the notice appears three times before the run
    // gives up.
    EXPECT_EQ(heldOutput.count("Repository is locked. Retrying…"), 3);
    // The handler took the stderr, leaving just the exit status in the error, so the text has to
    // be supplied separately for the lock to be recognised. The collecting run further down keeps
    // its stderr in the error and needs one argument.
    const auto error = GitFailure::classify(held.error(), heldErr);
    EXPECT_EQ(error.kind, ResultError::Kind::repositoryIsLocked);
    EXPECT_EQ(error.description(), heldErr);

    // A run that keeps its output retries the same way.
    repo.write(".git/index.lock", "");
    const auto kept = request(repo, {"add", "new.txt"}).run({.lockedIndexRetries = 1, .silent = true});
    std::remove(lock.c_str());
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(GitFailure::classify(kept.error()).kind, ResultError::Kind::repositoryIsLocked);
}

TEST(GitRunCancel, CancelKillsTheWholeGroup)
{
    const auto monitor = std::make_shared<JobMonitor>();
    // The lambda bounds the life of the canceller: its thread is joined after the run has returned
    // and before the monitor is examined.
    const auto result = [&] {
        CancelSoon cancel(monitor);
        // The background sleep is a second process that inherits the output pipes. Ending the
        // shell alone would leave it running and holding them open.
        return program("sleep 60 & sleep 60").run({.monitor = monitor});
    }();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::canceled);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
    EXPECT_FALSE(monitor->cancelationAction());
}

TEST_F(GitRuns, CancelLetsGitRemoveItsIndexLock)
{
    // `commit -a` holds the index lock while its pre-commit hook runs.
    namespace fs = std::filesystem;
    const fs::path hook = repo.gitDir() + "/hooks/pre-commit";
    fs::create_directories(hook.parent_path());
    // The cancel waits for the hook: git makes the lock file a moment before it arms the signal
    // handler that removes it, and a signal in between would leave the lock behind.
    repo.write(".git/hooks/pre-commit", "#!/bin/sh\n: > .git/hook-started\nsleep 60\n");
    // git skips a hook that is not executable, and the commit would then finish before any cancel.
    fs::permissions(hook, fs::perms::owner_all);
    repo.write("a.txt", "changed\n");
    const fs::path lock = repo.gitDir() + "/index.lock";
    const fs::path hookStarted = repo.gitDir() + "/hook-started";

    const auto monitor = std::make_shared<JobMonitor>();
    bool locked = false;
    std::thread cancel([&] {
        // Also records that the lock existed at this point; without it the final check would pass
        // even if there had never been a lock. The flag is read after the join, so the two threads
        // do not race for it.
        locked = waitFor([&] { return fs::exists(hookStarted); }, std::chrono::seconds(30)) && fs::exists(lock);
        monitor->cancel();
    });
    const auto result = request(repo, {"commit", "-a", "-m", "second"}).run({.monitor = monitor, .silent = true});
    cancel.join();
    ASSERT_TRUE(locked);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::canceled);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);
    EXPECT_FALSE(fs::exists(lock));
    // The repository is usable again: a leftover lock would make this command fail.
    EXPECT_EQ(repo.tryGit({"add", "a.txt"}).exitCode, 0);
}

TEST(GitRunOutput, LeftBehindProcessCannotHoldTheRun)
{
    krel::test::LogCapture log;
    QStringList lines;
    // The shell exits at once, but the background sleep keeps its stdout open, so the end of the
    // stream does not come for a minute. The run has to stop waiting and still count as a success
    // with the lines read so far. The first line printed is the id of the sleeping process, which
    // the test uses to end it.
    const auto result = program("sleep 60 & echo $!; echo done").run(
        {.monitor = std::make_shared<JobMonitor>(), .out = StreamOutput::lines([&](const QString& line) { lines << line; })});
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].trimmed(), "done");
    EXPECT_TRUE(log.messages().contains("stdout pipe semaphore group timeout")) << log.messages().join('\n').toStdString();
    ::kill(lines[0].trimmed().toInt(), SIGKILL);
}

TEST(GitRunCancel, SignalKilledChildIsAFailure)
{
    // For the life of this object /bin/sh stands in for git, so the scripts take the path of a git
    // run.
    GitIs sh(QStringLiteral("/bin/sh"));
    const auto collected = shell("kill -SEGV $$").run({.silent = true});
    ASSERT_FALSE(collected.ok());
    // $$ is the shell's own process id, so it kills itself. SIGSEGV is signal 11, and the status
    // follows the shell convention of 128 plus the signal, here 139.
    EXPECT_EQ(collected.error().exitStatus, 128 + 11);
    // The same death seen through a run with a monitor and a line handler, which must report the
    // identical status.
    const auto streamed = shell("kill -SEGV $$").run(
        {.monitor = std::make_shared<JobMonitor>(), .err = StreamOutput::lines([](const QString&) {})});
    ASSERT_FALSE(streamed.ok());
    EXPECT_EQ(streamed.error().exitStatus, 128 + 11);
}

TEST(GitRunCancel, UserCancelEndsCanceledNotFailed)
{
    GitIs sh(QStringLiteral("/bin/sh"));
    const auto monitor = std::make_shared<JobMonitor>();
    const auto result = [&] {
        CancelSoon cancel(monitor);
        return shell("sleep 60").run({.monitor = monitor});
    }();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::canceled);
    EXPECT_EQ(monitor->state(), JobMonitorState::canceled);

    // A cancel that came first stops the next run as soon as its child exists.
    const auto again = shell("sleep 60").run({.monitor = monitor, .out = StreamOutput::lines([](const QString&) {})});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ResultError::Kind::canceled);

    // The stop option can end a run without being its monitor; here it is canceled before the run
    // even begins.
    const auto stop = std::make_shared<JobMonitor>();
    stop->cancel();
    EXPECT_EQ(shell("sleep 60").run({.stop = stop}).error().kind, ResultError::Kind::canceled);
}

TEST(GitFailures, CapturedFailuresMapToErrors)
{
    // Both branches change a.txt and the working copy holds a third version, uncommitted. Checkout
    // and merge must therefore refuse to overwrite it, and the patch finds no matching line. All
    // of them fail without altering the files, so one setup serves the whole table.
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("other");
    repo.checkout("other");
    repo.commitFile("a.txt", "theirs\n", "theirs");
    repo.git({"checkout", "-"});
    repo.commitFile("a.txt", "two\n", "second");
    repo.write("a.txt", "local change\n");
    repo.write("bad.patch", "--- a/a.txt\n+++ b/a.txt\n@@ -1 +1 @@\n-nothing like this\n+x\n");
    TempDir empty;

    const struct {
        std::vector<std::string> args;
        // Optional preparation, run right before the command. An empty function tests as false and
        // is skipped.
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
        const auto result = request(repo, c.args).run({.silent = true});
        // Clears the lock made by the "add" case ahead of the assertions; in the other cases there
        // is no such file and the call does nothing.
        std::remove((repo.gitDir() + "/index.lock").c_str());
        ASSERT_FALSE(result.ok()) << c.args[0];
        const auto error = GitFailure::classify(result.error());
        EXPECT_EQ(error.kind, c.kind) << c.args[0];
        EXPECT_TRUE(error.description().startsWith(c.descriptionStart)) << error.description().toStdString();
    }

    const QString authStderr = "remote: HTTP Basic: Access denied\nfatal: Authentication failed for 'https://x/'\n";
    // Here the stderr travels inside the error, while the next call passes a bare exit code with
    // the text beside it; classification has to work from either.
    const auto auth = GitFailure::classify(ResultError::gitUnknownError({}, authStderr, 128));
    EXPECT_EQ(auth.kind, ResultError::Kind::connectionError);
    EXPECT_EQ(auth.connectionError->kind, ConnectionError::Kind::generic);
    EXPECT_EQ(auth.description(), authStderr);
    const auto notFound =
        GitFailure::classify(ResultError::exitCode(128), "remote: Repository not found.\nfatal: https://github.com/a/b");
    // The same kind of error gets a more specific connection kind when the text says "Repository
    // not found" and names github.com.
    EXPECT_EQ(notFound.connectionError->kind, ConnectionError::Kind::gitHubConnectionError);

    // Text that matches no known pattern leaves the error as a bare exit code, and its description
    // says that nobody handled it.
    const auto exitCode = GitFailure::classify(ResultError::exitCode(128), "fatal: something else\n");
    EXPECT_EQ(exitCode.description(), "[Internal bug] Unhandled error exit code 128");
}

// A key that is not set is git's answer to a read of it, whoever reads it; a read git refuses
// is still a failure for the log.
TEST_F(GitRuns, AnUnsetConfigKeyIsNoLoggedFailure)
{
    const struct {
        std::vector<std::string> args;
        bool logged;
    } cases[] = {
        {{"config", "core.commentChar"}, false},
        {{"config", "merge.conflictStyle"}, false},
        {{"config", "--type=bool", "--get", "tag.gpgSign"}, false},
        {{"-c", "a.b=c", "config", "--get", "x.y"}, false},
        {{"config", "--get", "nosection"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Created anew for each row, so a message from one command cannot count for the next.
        LogCapture log(LogLevel::Warning);
        // The run fails in all rows, the unset keys included; what differs is whether a warning is
        // logged.
        EXPECT_FALSE(request(repo, c.args).run({}).ok());
        EXPECT_EQ(!log.messages().isEmpty(), c.logged) << log.messages().join('\n').toStdString();
    }
}
