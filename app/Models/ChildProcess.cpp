#include "Models/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace krel {

namespace {

void ignoreSigpipe()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::shared_ptr<ChildProcess> ChildProcess::start(const Options& options, QString* error)
{
    ignoreSigpipe();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]})
            closeFd(*fd);
    };
    if ((options.pipeStdin && ::pipe2(in, O_CLOEXEC) != 0) || ::pipe2(out, O_CLOEXEC) != 0 ||
        (options.pipeStderr && ::pipe2(err, O_CLOEXEC) != 0)) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return nullptr;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipeStdin)
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (options.pipeStderr)
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    const QByteArray dir = options.currentDir ? options.currentDir->toLocal8Bit() : QByteArray();
    if (options.currentDir)
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray program = options.program.toLocal8Bit();
    std::vector<QByteArray> storage{program};
    for (const QString& arg : options.arguments)
        storage.push_back(arg.toLocal8Bit());
    const qsizetype argc = qsizetype(storage.size());
    for (const QString& entry : options.environment.toStringList())
        storage.push_back(entry.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (qsizetype i = 0; i < qsizetype(storage.size()); ++i)
        (i < argc ? argv : envp).push_back(storage[size_t(i)].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        *error = QString::fromLocal8Bit(std::strerror(rc));
        closeAll();
        return nullptr;
    }
    std::shared_ptr<ChildProcess> child(new ChildProcess);
    child->pid_ = pid;
    child->stdin_ = std::exchange(in[1], -1);
    child->stdout_ = std::exchange(out[0], -1);
    child->stderr_ = std::exchange(err[0], -1);
    closeAll();
    return child;
}

ChildProcess::~ChildProcess()
{
    closeFd(stdin_);
    closeFd(stdout_);
    closeFd(stderr_);
    if (!exited_)
        (void)wait();
}

int ChildProcess::takeStdin() { return std::exchange(stdin_, -1); }
int ChildProcess::takeStdout() { return std::exchange(stdout_, -1); }
int ChildProcess::takeStderr() { return std::exchange(stderr_, -1); }

void ChildProcess::interrupt()
{
    std::lock_guard lock(mutex_);
    if (exited_)
        return;
    interrupted_ = true;
    ::killpg(pid_, SIGINT);
}

bool ChildProcess::wasInterrupted() const
{
    std::lock_guard lock(mutex_);
    return interrupted_;
}

ChildProcess::Collected ChildProcess::collect(const QByteArray& input)
{
    Collected result;
    int in = takeStdin(), out = takeStdout(), err = takeStderr();
    if (in >= 0)
        ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) | O_NONBLOCK);
    if (in >= 0 && input.isEmpty())
        closeFd(in);
    qsizetype written = 0;
    char buffer[65536];
    while (in >= 0 || out >= 0 || err >= 0) {
        pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents) {
            const ssize_t n = ::write(in, input.constData() + written, size_t(input.size() - written));
            if (n > 0)
                written += n;
            // A child that stops reading its input still gets its output drained.
            if (written == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN))
                closeFd(in);
        }
        for (int i = 1; i < 3; ++i) {
            if (!fds[i].revents)
                continue;
            int& fd = i == 1 ? out : err;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 1 ? result.out : result.err).append(buffer, n);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                closeFd(fd);
        }
    }
    return result;
}

ChildProcess::Exit ChildProcess::wait()
{
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard lock(mutex_);
        exited_ = true;
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return {128 + WTERMSIG(status), true};
    return {WEXITSTATUS(status), false};
}

} // namespace krel
