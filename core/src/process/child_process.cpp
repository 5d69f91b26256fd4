/*
 * Starts a program with posix_spawn and owns the resulting process until it is reaped. start()
 * opens the pipes, describes the child's streams, signals and process group, and moves our pipe
 * ends into the ChildProcess. The caller takes the descriptors, then calls reap(); whatever it
 * leaves is closed and waited for by the destructor. pid_ and the descriptors use -1 for "no
 * longer ours", which keeps each from being released twice.
 */
#include "process/child_process.h"

#include "process/pipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bt::process {

namespace {

// Writes to a pipe whose reader has gone must fail with EPIPE, not end this process.
void ignore_sigpipe()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::vector<std::string> child_environment(const Command& command)
{
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e)
        entries.emplace_back(*e);
    for (const auto& [name, value] : command.env) {
        const std::string prefix = name + "=";
        // Removing earlier entries of the same name makes the last pair win. The "=" in the prefix
        // matters: setting PATH must not remove PATHEXT.
        std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
        entries.push_back(prefix + value);
    }
    return entries;
}

} // namespace

std::string system_error(int error) { return std::strerror(error); }

Result<ChildProcess> ChildProcess::start(const Command& command)
{
    ignore_sigpipe();
    const bool withInput = command.input && !command.input->empty();
    Pipe in, out, err;
    if ((withInput && !in.open()) || !out.open() || !err.open())
        return Error(system_error(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput)
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Straight into the file, so large outputs never pass through our memory; the pipe stays
    // so that its reader simply sees the end.
    if (command.outputPath)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, command.outputPath->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0666);
    else
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    // Actions run in the order they were added. The directory changes last, so a relative
    // outputPath is resolved against our directory, not the child's.
    if (command.currentDir)
        posix_spawn_file_actions_addchdir_np(&actions, command.currentDir->c_str());

    // Own process group, nothing blocked, and the default disposition for what we ignore.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 means a new group whose id is the child's pid, so a signal to that group also
    // reaches descendants that stay in it.
    posix_spawnattr_setpgroup(&attr, 0);
    // Without these flags posix_spawn ignores the mask, the defaults and the group set above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> envStrings = child_environment(command);
    // argv and envp only point into `command` and envStrings, which must stay unchanged until the
    // spawn returns. Both arrays end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(command.path.c_str())};
    for (const auto& arg : command.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // The path is used as given, with no search through PATH. An error comes back as the return
    // value, not in errno.
    const int rc = posix_spawn(&pid, command.path.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return Error(system_error(rc));

    ChildProcess child;
    child.pid_ = pid;
    // take() leaves -1 in the pipe, so our end has a single owner from here on.
    child.stdin_ = take(in.write);
    child.stdout_ = take(out.read);
    child.stderr_ = take(err.read);
    return child;
}

// The source is left with -1 everywhere, so its destructor neither closes our descriptors nor
// waits for our child.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdin_(take(other.stdin_)),
      stdout_(take(other.stdout_)),
      stderr_(take(other.stderr_))
{
}

// The pipes are closed before the wait: a child blocked on reading input sees its end, and one
// blocked on a full output pipe gets an error instead of hanging us both.
ChildProcess::~ChildProcess()
{
    for (int fd : {stdin_, stdout_, stderr_})
        if (fd >= 0)
            ::close(fd);
    // Never leave a zombie behind, whatever path returned early.
    if (pid_ > 0) {
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

int ChildProcess::take(int& fd) { return std::exchange(fd, -1); }

Status ChildProcess::wait_for_exit()
{
    siginfo_t info{};
    // WNOWAIT leaves the ended child in place for a later reap().
    while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR)
            return Error(system_error(errno));
    }
    return success();
}

Result<int> ChildProcess::reap(bool* signaled)
{
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR)
            return Error(system_error(errno));
    }
    // Once reaped, the pid may be given to another process, so the destructor must not wait for
    // it.
    pid_ = -1;
    if (signaled)
        *signaled = WIFSIGNALED(status);
    // SIGKILL, signal 9, gives 137. A program can also exit with 137 itself; `signaled` tells the
    // two apart.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace bt::process
