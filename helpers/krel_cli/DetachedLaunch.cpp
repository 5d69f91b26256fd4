#include "DetachedLaunch.h"

#include "common/ApplicationCall.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krel::helpers {

namespace {

// A first start reads the session and opens its windows before it claims the name.
constexpr int answerTimeoutMs = 60000;

QString describeExit(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("was stopped by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("ended with exit status %1").arg(WEXITSTATUS(status));
}

// The child's errno when exec failed; 0 once the program runs.
int startChild(const QByteArray& program, const QByteArray& argument, pid_t& pid)
{
    int execFailed[2];
    if (::pipe2(execFailed, O_CLOEXEC) != 0)
        return errno;
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        const int error = errno;
        ::close(execFailed[0]);
        ::close(execFailed[1]);
        return error;
    }
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
    pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec: the parent has threads.
        ::setsid();
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(execFailed[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = pid < 0 ? errno : 0;
    ::close(null);
    ::close(execFailed[1]);
    int error = forkError;
    if (pid > 0) {
        ssize_t got;
        while ((got = ::read(execFailed[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got != sizeof error)
            error = 0; // closed by a successful exec
        else
            ::waitpid(pid, nullptr, 0);
    }
    ::close(execFailed[0]);
    return error;
}

} // namespace

int launchDetached(const QString& program, const QString& argument, bool verbose)
{
    pid_t pid = -1;
    if (const int error = startChild(QFile::encodeName(program), argument.toLocal8Bit(), pid)) {
        printError(QStringLiteral("Could not start Krel: ") + QString::fromLocal8Bit(std::strerror(error)));
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0; // it runs, and there is nothing to hear it answer on
    const QString service = applicationServiceName();
    QEventLoop loop;
    QDBusServiceWatcher owner(service, bus, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&owner, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    int status = 0;
    bool ended = false;
    QTimer reap;
    QObject::connect(&reap, &QTimer::timeout, &loop, [&] {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            loop.quit();
        }
    });
    reap.start(50);
    QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
    if (!bus.interface()->isServiceRegistered(service))
        loop.exec();
    if (bus.interface()->isServiceRegistered(service)) {
        if (verbose)
            std::fprintf(stdout, "Krel started.\n");
        return 0;
    }
    if (ended)
        printError(QStringLiteral("krel: Krel ") + describeExit(status) + QStringLiteral(" before it answered"));
    else
        printError(QStringLiteral("krel: Krel did not answer within %1 seconds").arg(answerTimeoutMs / 1000));
    return 1;
}

} // namespace krel::helpers
