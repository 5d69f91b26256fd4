/*
 * Carries termination signals from the handler into Qt's event loop through a socket pair. The
 * handler writes the signal number to one end, and a notifier on the other end logs it and quits
 * the application.
 */
#include "platform/TerminationSignals.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace krel {

namespace {

// At file scope because a signal handler receives no context pointer.
int signalPipe[2] = {-1, -1};
const int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: the event loop picks the byte up.
void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // On failure no handler is installed, so the signals keep their previous effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        logError(QStringLiteral("Cannot watch for termination signals"));
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        if (::read(signalPipe[0], &byte, 1) == 1)
            logInfo(QStringLiteral("Quitting on signal %1").arg(int(byte)));
        QCoreApplication::quit();
    });
    // The handlers come last, once both the sockets and the notifier exist.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : handledSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // The default action returns before the sockets close, so that the handler cannot write to a
    // closed descriptor.
    for (const int number : handledSignals)
        ::signal(number, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace krel
