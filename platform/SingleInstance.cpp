#include "platform/SingleInstance.h"

#include "platform/Log.h"
#include "platform/SessionBusHandOver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace krel {

namespace {
const QString objectPath = QStringLiteral("/");
}

SingleInstance::SingleInstance(QString serviceName, QObject* parent)
    : QObject(parent), serviceName_(std::move(serviceName))
{
}

SingleInstance::~SingleInstance()
{
    if (!owner_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    bus.unregisterService(serviceName_);
}

SingleInstance::Claim SingleInstance::claim(const QString& workingDirectory, const QStringList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logWarning(QStringLiteral("No session bus: running without the single-instance check"));
        return Claim::owned;
    }
    // The object is there before the name, so a launch right behind this one finds it.
    const bool exported = bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    const auto registered = bus.interface()->registerService(serviceName_, QDBusConnectionInterface::DontQueueService,
                                                             QDBusConnectionInterface::DontAllowReplacement);
    if (registered.isValid() && registered.value() == QDBusConnectionInterface::ServiceRegistered) {
        owner_ = true;
        if (!exported)
            logError(QStringLiteral("Could not export the application's bus object"));
        return Claim::owned;
    }
    if (exported)
        bus.unregisterObject(objectPath);
    // Another launch owns the name: it may have been a moment ahead of this one.
    if (handOverToRunningInstance(serviceName_, workingDirectory, arguments).value_or(false))
        return Claim::handedOver;
    logError(QStringLiteral("The running instance did not take the request"));
    return Claim::failed;
}

void SingleInstance::openRequest(const QString& workingDirectory, const QStringList& arguments)
{
    emit openRequested(workingDirectory, arguments);
}

QString SingleInstance::askPasswdRequest(const QString& token, const QString& request, QString& /*response*/)
{
    delegate(askPassHandler_, token, request);
    return {};
}

QString SingleInstance::krelApi_Request(const QString& request)
{
    emit launcherRequested(request);
    return QStringLiteral("handled");
}

QString SingleInstance::krelEditTodoListForRebase(const QString& token, const QString& path)
{
    delegate(todoListHandler_, token, path);
    return {};
}

void SingleInstance::delegate(const HelperHandler& handler, const QString& token, const QString& request)
{
    if (!calledFromDBus())
        return;
    setDelayedReply(true);
    const DelayedBusReply reply(connection(), message());
    if (handler)
        handler(token, request, reply);
    else
        reply.refuse(QStringLiteral("Not accepted"));
}

} // namespace krel
