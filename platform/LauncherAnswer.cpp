/*
 * Reports the outcome of the launcher's request over an inherited socket. take() moves the
 * descriptor from the environment into this file's variable, and send() writes one answer, then
 * closes it.
 */
#include "platform/LauncherAnswer.h"

#include <QByteArray>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace krel::LauncherAnswer {

namespace {
int socketDescriptor = -1;
}

void take()
{
    const QByteArray value = qgetenv(environmentName);
    ::unsetenv(environmentName);
    bool ok = false;
    const int descriptor = value.toInt(&ok);
    // Descriptors 0 to 2 are the standard streams and are refused. fcntl also fails for a number
    // that is not open, so a stale value is ignored.
    if (!ok || descriptor <= STDERR_FILENO || ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0)
        return;
    socketDescriptor = descriptor;
}

void send(const QString& failure)
{
    if (socketDescriptor < 0)
        return;
    const QByteArray answer = failure.isEmpty() ? QByteArray(handled) : failure.toUtf8();
    for (qsizetype written = 0; written < answer.size();) {
        const ssize_t now = ::send(socketDescriptor, answer.constData() + written, size_t(answer.size() - written),
                                   MSG_NOSIGNAL); // a launcher that gave up must not end Krel
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            break;
        written += now;
    }
    ::close(socketDescriptor);
    // The system may reuse the closed number for another file, which a second send must not write
    // to.
    socketDescriptor = -1;
}

} // namespace krel::LauncherAnswer
