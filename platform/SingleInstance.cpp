#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace krel {

namespace {
const QString objectPath = QStringLiteral("/");
const QString interfaceName = QStringLiteral("com.Vastrimond.Krel");
constexpr int handOverTimeoutMs = 5000;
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
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName_, objectPath, interfaceName,
                                                       QStringLiteral("openRequest"));
    call << workingDirectory << arguments;
    // The running instance answers at once and opens afterwards; a hung one must not hang us.
    const QDBusMessage answer = bus.call(call, QDBus::Block, handOverTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        logError(QStringLiteral("The running instance did not take the request: ") + answer.errorMessage());
        return Claim::failed;
    }
    return Claim::handedOver;
}

void SingleInstance::openRequest(const QString& workingDirectory, const QStringList& arguments)
{
    emit openRequested(workingDirectory, arguments);
}

} // namespace krel
