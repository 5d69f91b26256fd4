/*
 * Starts a program as a child process and later collects its exit status without blocking. The
 * caller passes the id from `start` to a DetachedChild, which waits in the event loop through a
 * pid descriptor or a timer; both lead to reap. Once the status is there, watching stops and
 * `ended` is emitted a single time. Destroying the object ends the watching but not the child.
 */
#include "platform/DetachedChild.h"

#include "platform/Log.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace krel {

QString DetachedChild::Exit::description() const
{
    return signaled ? QStringLiteral("was stopped by signal %1").arg(code)
                    : QStringLiteral("ended with exit status %1").arg(code);
}

std::optional<qint64> DetachedChild::start(const QString& program, const QStringList& arguments)
{
    const QByteArray path = QFile::encodeName(program);
    // Keeps the encoded strings alive while argv points into them. The first one is the program
    // itself, as argv[0] is by convention.
    std::vector<QByteArray> encoded{path};
    for (const QString& argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A started program inherits the signal mask of the calling thread. The empty set keeps
    // signals blocked here from staying blocked in the child.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    pid_t child = -1;
    // The program is taken as a path, without a search on PATH. The call returns the error number
    // instead of setting errno, so `failed` is what strerror gets.
    const int failed = posix_spawn(&child, path.constData(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed == 0)
        return child;
    logError("Cannot start " + program + ": " + QString::fromLocal8Bit(std::strerror(failed)));
    return std::nullopt;
}

DetachedChild::DetachedChild(qint64 pid, QObject* parent) : QObject(parent), pid_(pid)
{
    // A pid descriptor wakes the event loop when the child ends; without one (an old kernel), a
    // look once a second.
    pidDescriptor_ = int(::syscall(SYS_pidfd_open, pid_t(pid_), 0));
    // The descriptor also reads as ready when the child ended before this point, so an early end
    // is not missed.
    if (pidDescriptor_ >= 0) {
        notifier_ = new QSocketNotifier(pidDescriptor_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &DetachedChild::reap);
        return;
    }
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &DetachedChild::reap);
    timer_->start(1000);
}

DetachedChild::~DetachedChild() { stopWatching(); }

void DetachedChild::reap()
{
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs and -1 on an error; only the child's
    // own id means that a status was collected.
    if (reaped_ || ::waitpid(pid_t(pid_), &status, WNOHANG) != pid_t(pid_))
        return;
    reaped_ = true;
    stopWatching();
    // A child killed by signal 9 gives {true, 9}, one that exits with 2 gives {false, 2}.
    emit ended(WIFSIGNALED(status) ? Exit{true, WTERMSIG(status)} : Exit{false, WEXITSTATUS(status)});
}

void DetachedChild::stopWatching()
{
    // The notifier is switched off before its descriptor is closed, since the number can be reused
    // at once. The reset to -1 lets the destructor call this again after reap.
    if (notifier_)
        notifier_->setEnabled(false);
    if (timer_)
        timer_->stop();
    if (pidDescriptor_ >= 0) {
        ::close(pidDescriptor_);
        pidDescriptor_ = -1;
    }
}

} // namespace krel
