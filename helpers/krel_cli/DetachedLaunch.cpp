#include "DetachedLaunch.h"

#include "common/ApplicationCall.h"
#include "platform/LauncherAnswer.h"

#include <QByteArrayList>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <optional>
#include <vector>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace krel::helpers {

namespace {

// A first start reads the session and opens its windows before it takes the request.
constexpr int answerTimeoutMs = 60000;
// The descriptor the answer socket has in the started program.
constexpr int answerDescriptor = 3;

QString describeExit(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("was stopped by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("ended with exit status %1").arg(WEXITSTATUS(status));
}

// This program's environment with the answer socket named in it, made before fork: the child may
// only make async-signal-safe calls.
QByteArrayList answeringEnvironment()
{
    const QByteArray prefix = QByteArray(LauncherAnswer::environmentName) + '=';
    QByteArrayList variables;
    for (char** entry = environ; *entry; ++entry)
        if (!QByteArray(*entry).startsWith(prefix))
            variables.append(QByteArray(*entry));
    variables.append(prefix + QByteArray::number(answerDescriptor));
    return variables;
}

// The child's errno when exec failed; 0 once the program runs. `answer` is the launcher's end of
// the socket the child answers on.
int startChild(const QByteArray& program, const QByteArray& argument, pid_t& pid, int& answer)
{
    int execFailed[2];
    if (::pipe2(execFailed, O_CLOEXEC) != 0)
        return errno;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        const int error = errno;
        ::close(execFailed[0]);
        ::close(execFailed[1]);
        return error;
    }
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        const int error = errno;
        for (const int descriptor : {execFailed[0], execFailed[1], sockets[0], sockets[1]})
            ::close(descriptor);
        return error;
    }
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.constData()), nullptr};
    const QByteArrayList environment = answeringEnvironment();
    std::vector<char*> envp;
    for (const QByteArray& variable : environment)
        envp.push_back(const_cast<char*>(variable.constData()));
    envp.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec: the parent has threads.
        ::setsid();
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::dup2(sockets[1], answerDescriptor); // the copy is kept across exec
        ::execve(argv[0], argv, envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(execFailed[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = pid < 0 ? errno : 0;
    ::close(null);
    ::close(execFailed[1]);
    ::close(sockets[1]);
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
    if (error)
        ::close(sockets[0]);
    else
        answer = sockets[0];
    return error;
}

// What the child sent before it closed the socket; nothing when the time ran out first.
std::optional<QByteArray> readAnswer(int socket)
{
    QByteArray answer;
    char buffer[4096];
    for (int left = answerTimeoutMs; left > 0;) {
        pollfd watched{socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, 100);
        if (ready < 0 && errno != EINTR)
            return answer;
        if (ready <= 0) {
            left -= 100;
            continue;
        }
        const ssize_t got = ::read(socket, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return answer;
        answer.append(buffer, got);
    }
    return std::nullopt;
}

} // namespace

int launchDetached(const QString& program, const QString& argument, bool verbose)
{
    pid_t pid = -1;
    int answerSocket = -1;
    if (const int error = startChild(QFile::encodeName(program), argument.toLocal8Bit(), pid, answerSocket)) {
        printError(QStringLiteral("Could not start Krel: ") + QString::fromLocal8Bit(std::strerror(error)));
        return 1;
    }
    const std::optional<QByteArray> answer = readAnswer(answerSocket);
    ::close(answerSocket);
    if (!answer) {
        printError(QStringLiteral("krel: Krel did not answer within %1 seconds").arg(answerTimeoutMs / 1000));
        return 1;
    }
    if (*answer == LauncherAnswer::handled) {
        if (verbose)
            std::fprintf(stdout, "Krel started.\n");
        return 0;
    }
    if (!answer->isEmpty()) {
        printError(QStringLiteral("krel: ") + QString::fromUtf8(*answer));
        return 1;
    }
    // Closed without a word: it ended, or handed the request to an instance that started meanwhile.
    int status = 0;
    for (int tries = 0; ::waitpid(pid, &status, WNOHANG) != pid; ++tries) {
        if (tries == 100) {
            printError(QStringLiteral("krel: Krel runs but did not answer"));
            return 1;
        }
        QThread::msleep(50);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return 0;
    printError(QStringLiteral("krel: Krel ") + describeExit(status) + QStringLiteral(" before it answered"));
    return 1;
}

} // namespace krel::helpers
