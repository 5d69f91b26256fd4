/*
 * Runs real child processes through the two entry points of the library. bt_run_process, wrapped
 * by collect(), returns the output in one piece; bt_spawn_process, wrapped by spawn(), hands it
 * over in chunks while the child runs and can be stopped through a token. record() receives those
 * chunks and counts them in chunksSeen. Tests that stop a running child reset that counter, run
 * spawn() on a second thread, wait for the first chunk and only then send the signal. They join
 * the thread before they free the token or read the result.
 */
#include "bt.h"
#include "core/LastError.h"
#include "support/TestRepo.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using krel::test::lastError;

using krel::test::TestRepo;
using krel::test::waitFor;

namespace {

// When the run fails, exitCode stays -1 and both strings stay empty, so a check on the exit code
// also shows that the run itself succeeded.
struct Collected {
    BtResult result;
    int exitCode = -1;
    std::string out, err;
};

// args leaves out the program name, and env is a flat list in which names and values alternate.
Collected collect(const std::string& path, const std::vector<std::string>& args, const char* dir = nullptr,
                  const std::vector<std::string>& env = {}, const std::string& input = {},
                  const char* outputPath = nullptr)
{
    // These arrays only point into the strings of args and env, which must stay alive until the
    // call returns.
    std::vector<const char*> argv, envv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    for (const auto& e : env)
        envv.push_back(e.c_str());
    BtProcessOutput output{};
    Collected c;
    c.result = bt_run_process(path.c_str(), dir, argv.data(), argv.size(), envv.data(), envv.size(),
                              reinterpret_cast<const uint8_t*>(input.data()), input.size(), outputPath, &output);
    // The output is copied by length, which keeps NUL bytes, and has to be copied before the
    // buffers are freed.
    if (c.result.rawValue == BT_OK) {
        c.exitCode = output.exit_code;
        c.out.assign(reinterpret_cast<char*>(output.stdout_ptr), output.stdout_len);
        c.err.assign(reinterpret_cast<char*>(output.stderr_ptr), output.stderr_len);
        bt_free_process_output(&output);
    }
    return c;
}

// Stream 0 is standard output and stream 1 is standard error.
struct Chunk {
    uint8_t stream;
    std::string bytes;
    bool operator==(const Chunk&) const = default;
};

// Doubles as the context that record() writes to, so it must stay in place while the process runs.
struct Spawned {
    BtResult result;
    int32_t exitCode = -1;
    std::vector<Chunk> chunks;
};

// Atomic because the callback raises it while a test polls it from another thread. It is shared by
// the tests of this file and counts on from one to the next, so a test that waits on it sets it to
// 0 first.
std::atomic<int> chunksSeen{0};

// The bytes are copied into the chunk, and the counter goes up only after the chunk is stored.
void record(void* context, uint8_t stream, const uint8_t* data, size_t len)
{
    static_cast<Spawned*>(context)->chunks.push_back({stream, std::string(reinterpret_cast<const char*>(data), len)});
    ++chunksSeen;
}

// Returns only when the run is over, so a test that wants to stop a running child has to call it
// on a thread of its own.
Spawned spawn(const std::vector<std::string>& args, BtProcessCancellationToken* token, const char* dir = nullptr)
{
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    Spawned s;
    s.result = bt_spawn_process("/bin/sh", dir, argv.data(), argv.size(), nullptr, 0, nullptr, 0, nullptr, &s, record,
                                token, &s.exitCode);
    return s;
}

// For scripts that end by themselves; nobody else gets to see the token.
Spawned spawnShell(const std::string& script)
{
    auto token = bt_process_cancellation_token_new();
    Spawned s = spawn({"-c", script}, &token);
    bt_process_cancellation_token_free(&token);
    return s;
}

// Alive and not a zombie waiting for its new parent to reap it.
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The state letter comes two characters after the parenthesis that closes the program name.
    // The name may contain parentheses itself, so the last one is searched for: in "42 (a) b) S 1"
    // that leads to S. A process that is gone has no such file and was answered above.
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

} // namespace

TEST(ProcessRunner, CollectsExactlyWhatGitPrints)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    // Neither \xe9 nor \xff is valid UTF-8 here, so output that passed through a text conversion
    // would differ from git's.
    repo.commitFile("b.txt", "caf\xe9\n", "second \xff");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"log", "--format=%H %s%n%b"}, {"cat-file", "-p", "HEAD:b.txt"}, {"show", "--stat", "HEAD"}}) {
        const auto expected = repo.tryGit(args);
        const auto got = collect("/usr/bin/git", args, repo.path().c_str());
        ASSERT_EQ(got.result.rawValue, BT_OK);
        EXPECT_EQ(got.exitCode, expected.exitCode);
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(got.err, expected.err);
    }
    // A program that fails is not a failed run: its exit code and its message still arrive.
    const auto failing = collect("/usr/bin/git", {"rev-parse", "--verify", "nope"}, repo.path().c_str());
    EXPECT_EQ(failing.exitCode, 128);
    EXPECT_NE(failing.err, "");
}

TEST(ProcessRunner, ExitStatusAndSignals)
{
    // A child ended by a signal reports 128 plus the signal number, here 139. Both entry points
    // must agree.
    const struct {
        const char* script;
        int exitCode;
    } cases[] = {
        {"exit 0", 0},
        {"exit 128", 128},
        {"kill -SEGV $$", 128 + 11}, // a signal is never a success
    };
    for (const auto& c : cases) {
        EXPECT_EQ(collect("/bin/sh", {"-c", c.script}).exitCode, c.exitCode) << c.script;
        const auto s = spawnShell(c.script);
        EXPECT_EQ(s.result.rawValue, BT_OK);
        EXPECT_EQ(s.exitCode, c.exitCode) << c.script;
    }
}

TEST(ProcessRunner, LargeInputWhileOutputFlows)
{
    std::string input;
    // Ten megabytes are far more than the pipes hold. A runner that wrote all input before reading
    // would fill them: tee would block on its output, stop reading, and both sides would wait
    // forever.
    for (int i = 0; input.size() < 10 * 1024 * 1024; ++i)
        input += "line " + std::to_string(i) + "\n";
    // cat echoes to both pipes, so neither output may stall while the input is written.
    const auto got = collect("/bin/sh", {"-c", "tee /dev/stderr"}, nullptr, {}, input);
    ASSERT_EQ(got.result.rawValue, BT_OK);
    EXPECT_EQ(got.out, input);
    EXPECT_EQ(got.err, input);
    EXPECT_EQ(collect("/bin/cat", {}, nullptr, {}, input).out, input);
}

TEST(ProcessRunner, AChildThatStopsReadingAnswersWithItsOwnStatus)
{
    // More than a pipe holds, to a child that never reads it (git refusing on a locked index).
    const std::string input(4 * 1024 * 1024, 'x');
    const char* script = "echo refused >&2; exit 3";
    // The child exits with most of the input unwritten. The broken pipe this causes must not
    // replace the child's own exit code and message.
    const auto collected = collect("/bin/sh", {"-c", script}, nullptr, {}, input);
    ASSERT_EQ(collected.result.rawValue, BT_OK) << lastError();
    EXPECT_EQ(collected.exitCode, 3);
    EXPECT_EQ(collected.err, "refused\n");

    // Calls the library directly because spawn() passes no input.
    const char* argv[] = {"-c", script};
    Spawned spawned;
    auto token = bt_process_cancellation_token_new();
    spawned.result = bt_spawn_process("/bin/sh", nullptr, argv, 2, nullptr, 0, reinterpret_cast<const uint8_t*>(input.data()),
                                      input.size(), nullptr, &spawned, record, &token, &spawned.exitCode);
    bt_process_cancellation_token_free(&token);
    ASSERT_EQ(spawned.result.rawValue, BT_OK) << lastError();
    EXPECT_EQ(spawned.exitCode, 3);
    EXPECT_EQ(spawned.chunks, (std::vector<Chunk>{{1, "refused\n"}}));
}

TEST(ProcessRunner, StandardOutputStraightIntoAFile)
{
    TestRepo repo;
    // The explicit length of 10 keeps the NUL and the three letters after it. Together with the CR
    // LF and the \xe9 it shows whether the bytes reach the file unchanged.
    repo.commitFile("b.txt", std::string("caf\xe9\r\n\0end", 10), "first");
    const std::string file = repo.path() + "/.git/saved";
    const auto got = collect("/bin/sh", {"-c", "git cat-file blob HEAD:b.txt; echo note >&2"}, repo.path().c_str(), {},
                             {}, file.c_str());
    ASSERT_EQ(got.result.rawValue, BT_OK);
    EXPECT_EQ(got.exitCode, 0);
    // Output sent to the file is not collected as well, while standard error still is.
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "note\n");
    std::ifstream saved(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), repo.git({"cat-file", "blob", "HEAD:b.txt"}));

    // A file that cannot be created fails the start, as a missing program would.
    const std::string unreachable = repo.path() + "/missing/saved";
    EXPECT_EQ(collect("/bin/echo", {"x"}, nullptr, {}, {}, unreachable.c_str()).result.rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "run '/bin/echo x': No such file or directory");
}

TEST(ProcessRunner, EnvironmentPairsOnTopOfOurs)
{
    setenv("KREL_INHERITED", "kept", 1);
    // The list reads as A=1, A=2 and a lone B. $B expands to nothing, so echo prints just two
    // words.
    const auto got = collect("/bin/sh", {"-c", "echo $KREL_INHERITED $A $B"}, nullptr, {"A", "1", "A", "2", "B"});
    EXPECT_EQ(got.out, "kept 2\n"); // later pair wins, the odd name is ignored
}

TEST(ProcessRunner, StartFailures)
{
    // The shell itself exists, so the missing file in the message is the working directory.
    const auto missingDir = collect("/bin/sh", {"-c", "true"}, "/nonexistent-dir");
    EXPECT_EQ(missingDir.result.rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "run '/bin/sh -c true': No such file or directory");

    auto token = bt_process_cancellation_token_new();
    const auto s = spawn({"-c", "echo hi"}, &token, "/nonexistent-dir");
    bt_process_cancellation_token_free(&token);
    EXPECT_EQ(s.result.rawValue, BT_FAILED);
    EXPECT_TRUE(s.chunks.empty());
    EXPECT_EQ(lastError(), "run process '/bin/sh -c echo hi': No such file or directory");

    // An argument that is not valid UTF-8 fails the call. Only the start of the message is
    // compared; the rest is left open.
    const char* badArg = "\xff";
    BtProcessOutput output{};
    EXPECT_EQ(bt_run_process("/bin/echo", nullptr, &badArg, 1, nullptr, 0, nullptr, 0, nullptr, &output).rawValue,
              BT_FAILED);
    EXPECT_TRUE(lastError().starts_with("create str from args_ptr: "));
}

// A run whose threads the system refuses fails, instead of ending the application, and leaves no
// child behind. Thread stacks larger than any address space make every thread start fail.
TEST(ProcessRunner, ARunWhoseThreadsCannotStartFails)
{
    // The threadsafe style starts the test program afresh for the block below instead of only
    // forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    krel::test::TempDir dir;
    const std::string pidFile = dir.file("pid");
    // The block changes the default thread attributes of its whole process, so it needs one of its
    // own. exec keeps the shell's process id for the sleep, which makes the id in the file that of
    // the process to look for. The verdict travels back as the exit code, 0 for the expected
    // outcome.
    EXPECT_EXIT(
        {
            pthread_attr_t huge;
            pthread_attr_init(&huge);
            pthread_attr_setstacksize(&huge, size_t(1) << 46);
            pthread_setattr_default_np(&huge);
            const Spawned s = spawnShell("echo $$ > '" + pidFile + "'; exec sleep 30");
            const bool failed = s.result.rawValue == BT_FAILED && lastError().find("cannot start a thread") != std::string::npos;
            std::ifstream written(pidFile);
            pid_t pid = 0;
            written >> pid;
            // The shell may not have got as far as writing its id before it was killed.
            std::exit(failed && (pid == 0 || !running(pid)) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessRunner, StreamFraming)
{
    // A chunk ends after "\n", after a lone "\r" as progress output uses it, or after "\r\n",
    // which is never split. What follows the last line end forms a chunk too: "50%\r60%\r\ndone"
    // gives three.
    const struct {
        const char* script;
        std::vector<Chunk> chunks;
    } cases[] = {
        {"printf 'a\\nb'", {{0, "a\n"}, {0, "b"}}},
        {"printf 'x\\r\\ny'", {{0, "x\r\n"}, {0, "y"}}},
        {"printf '50%%\\r60%%\\r\\ndone' >&2", {{1, "50%\r"}, {1, "60%\r\n"}, {1, "done"}}},
        {"printf '\\377ok\\n'", {{0, "\xffok\n"}}},
        {"true", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spawnShell(c.script).chunks, c.chunks) << c.script;

    // The line is longer than the 65536 bytes a Linux pipe holds by default, so it takes several
    // reads and must still arrive as one chunk.
    const auto longLine = spawnShell("head -c 100000 /dev/zero | tr '\\0' x");
    ASSERT_EQ(longLine.chunks.size(), 1u);
    EXPECT_EQ(longLine.chunks[0].bytes.size(), 100000u);
}

TEST(ProcessRunner, KillEndsTheWholeGroup)
{
    auto token = bt_process_cancellation_token_new();
    Spawned s;
    // Must happen before the thread starts; a count left from an earlier test would end the wait
    // below at once.
    chunksSeen = 0;
    // The shell prints the id of its background sleep, so the first chunk both shows that the
    // group is up and names the grandchild.
    std::thread runner([&] { s = spawn({"-c", "sleep 60 & echo $!; sleep 60"}, &token); });
    waitFor([] { return chunksSeen > 0; }, std::chrono::seconds(30)); // one that never prints fails below
    EXPECT_EQ(bt_process_cancellation_token_kill(&token).rawValue, BT_OK);
    runner.join();
    EXPECT_EQ(s.result.rawValue, BT_CANCELED);
    EXPECT_EQ(bt_process_cancellation_token_kill(&token).rawValue, BT_OK); // after the end: nothing sent
    bt_process_cancellation_token_free(&token);
    ASSERT_EQ(s.chunks.size(), 1u);
    // The grandchild went with the group, once the kernel has finished it.
    const pid_t grandchild = std::stoi(s.chunks[0].bytes);
    EXPECT_TRUE(waitFor([grandchild] { return !running(grandchild); }, std::chrono::seconds(30)));
}

TEST(ProcessRunner, CancelBeforeStartStopsTheRun)
{
    // A request lost because nothing was running yet would let the sleep finish and the run return
    // BT_OK.
    for (auto cancel : {bt_process_cancellation_token_kill, bt_process_cancellation_token_interrupt}) {
        auto token = bt_process_cancellation_token_new();
        EXPECT_EQ(cancel(&token).rawValue, BT_OK);
        const auto s = spawn({"-c", "sleep 60"}, &token);
        bt_process_cancellation_token_free(&token);
        EXPECT_EQ(s.result.rawValue, BT_CANCELED);
    }
}

TEST(ProcessRunner, InterruptEndsTheRun)
{
    // A cancelled run leaves the exit code at -1. In the last script the background sleep writes
    // to /dev/null so that it does not hold the pipes, and the trap kills it by name because a
    // shell without job control starts background commands with the interrupt ignored.
    const struct {
        const char* script;
        int result;
        int exitCode;
    } cases[] = {
        {"echo ready; sleep 60", BT_CANCELED, -1},
        {"trap '' INT; echo ready; sleep 60", BT_CANCELED, -1}, // ignored: killed after the grace
        // handled: its own status counts (`wait` lets the trap run at once)
        {"trap 'kill $!; exit 3' INT; sleep 60 >/dev/null 2>&1 & echo ready; wait", BT_OK, 3},
    };
    for (const auto& c : cases) {
        auto token = bt_process_cancellation_token_new();
        Spawned s;
        chunksSeen = 0;
        std::thread runner([&] { s = spawn({"-c", c.script}, &token); });
        // "ready" is printed after the trap is set, so the interrupt cannot come too early for it.
        waitFor([] { return chunksSeen > 0; }, std::chrono::seconds(30));
        EXPECT_EQ(bt_process_cancellation_token_interrupt(&token).rawValue, BT_OK);
        runner.join();
        bt_process_cancellation_token_free(&token);
        EXPECT_EQ(s.result.rawValue, c.result) << c.script;
        EXPECT_EQ(s.exitCode, c.exitCode) << c.script;
    }
}

TEST(ProcessRunner, StopsReadingWhenALeftBehindProcessHoldsTheOutput)
{
    auto token = bt_process_cancellation_token_new();
    // The background sleep keeps both pipes open long after the shell has exited.
    const auto s = spawn({"-c", "sleep 60 & echo $!; echo done >&2"}, &token);
    // Has to be read before the token is used again: the next run clears it, as the check after
    // that run shows.
    const bool cutOff = bt_process_cancellation_token_output_cut_off(&token);
    EXPECT_EQ(spawn({"-c", "echo quick"}, &token).result.rawValue, BT_OK);
    EXPECT_FALSE(bt_process_cancellation_token_output_cut_off(&token));
    bt_process_cancellation_token_free(&token);

    EXPECT_EQ(s.result.rawValue, BT_OK);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_TRUE(cutOff);
    ASSERT_EQ(s.chunks.size(), 2u);
    // The two pipes are read independently, so either chunk may come first and they are told apart
    // by stream.
    const auto pidChunk = s.chunks[0].stream == 0 ? s.chunks[0] : s.chunks[1];
    const auto doneChunk = s.chunks[0].stream == 0 ? s.chunks[1] : s.chunks[0];
    EXPECT_EQ(doneChunk, (Chunk{1, "done\n"}));
    const pid_t left = std::stoi(pidChunk.bytes);
    EXPECT_TRUE(running(left)); // not ours to end
    ::kill(left, SIGKILL);
}
