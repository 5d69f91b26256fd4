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
    release();
}

void SingleInstance::release()
{
    if (!owner_)
        return;
    owner_ = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName_);
    bus.unregisterObject(objectPath);
}

SingleInstance::Claim SingleInstance::claim(const QString& workingDirectory, const QStringList& arguments,
                                            const QByteArray& startupId, bool inTerminal)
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
    const HandOver handOver = handOverToRunningInstance(serviceName_, workingDirectory, arguments, startupId, inTerminal);
    switch (handOver.status) {
    case HandOver::Status::opened:
        return Claim::handedOver;
    case HandOver::Status::refused:
        handOverMessage_ = handOver.message;
        return Claim::refused;
    case HandOver::Status::noInstance:
        // It quit in the meantime.
        return claim(workingDirectory, arguments, startupId, inTerminal);
    case HandOver::Status::noAnswer:
        break;
    }
    logError(QStringLiteral("The running instance did not take the request"));
    return Claim::failed;
}

QString SingleInstance::openRequest(const QString& workingDirectory, const QStringList& arguments,
                                    const QString& startupId)
{
    emit openRequested(workingDirectory, arguments, startupId.toUtf8(), false, delayedReply());
    return {};
}

QString SingleInstance::openTerminalRequest(const QString& workingDirectory, const QStringList& arguments,
                                            const QString& startupId)
{
    emit openRequested(workingDirectory, arguments, startupId.toUtf8(), true, delayedReply());
    return {};
}

DelayedBusReply SingleInstance::delayedReply()
{
    if (!calledFromDBus())
        return {};
    setDelayedReply(true);
    return DelayedBusReply(connection(), message());
}

QString SingleInstance::askPasswdRequest(const QString& token, const QString& request, QString& /*response*/)
{
    delegate(askPassHandler_, token, request);
    return {};
}

QString SingleInstance::krelApi_Request(const QString& request)
{
    emit launcherRequested(request, delayedReply());
    return {};
}

QString SingleInstance::krelEditTodoListForRebase(const QString& token, const QString& path)
{
    delegate(todoListHandler_, token, path);
    return {};
}

void SingleInstance::delegate(const HelperHandler& handler, const QString& token, const QString& request)
{
    const DelayedBusReply reply = delayedReply();
    if (!reply.isValid())
        return;
    if (handler)
        handler(token, request, reply);
    else
        reply.refuse(QStringLiteral("Not accepted"));
}

} // namespace krel
