/*
 * Makes a blocking call to the application over the session bus. A local event loop waits for
 * whichever comes first, the finished call or the loss of the service name, and a failure on
 * either side becomes an empty optional.
 */
#include "common/ApplicationCall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>

#include <cstdio>

namespace krel::helpers {

QString applicationServiceName()
{
    const QString name = qEnvironmentVariable("KrelServiceName");
    return name.isEmpty() ? QStringLiteral("com.Vastrimond.Krel") : name;
}

std::optional<QVariantList> callApplication(const QString& method, const QVariantList& arguments, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QString service = applicationServiceName();
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/"), QStringLiteral("com.Vastrimond.Krel"), method);
    call.setArguments(arguments);
    QEventLoop loop;
    // A name that loses its owner answers no pending call: stop waiting for it.
    QDBusServiceWatcher owner(service, bus, QDBusServiceWatcher::WatchForUnregistration);
    // Connected before the call goes out, so that an owner lost right after sending still ends the
    // wait.
    QObject::connect(&owner, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    QDBusPendingCallWatcher reply(bus.asyncCall(call, timeoutMs));
    QObject::connect(&reply, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!reply.isFinished())
        loop.exec();
    // The loop also ends when the name is lost, which leaves the call unfinished.
    if (!reply.isFinished() || reply.isError())
        return std::nullopt;
    return reply.reply().arguments();
}

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace krel::helpers
