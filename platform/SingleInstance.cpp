#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace krel {

namespace {
const QString objectPath = QStringLiteral("/");
const QString interfaceName = QStringLiteral("com.Vastrimond.Krel");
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

bool SingleInstance::claim(const QStringList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logWarning(QStringLiteral("No session bus: running without the single-instance check"));
        return true;
    }
    const auto reply = bus.interface()->registerService(serviceName_, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owner_ = bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
        return true;
    }
    QDBusInterface running(serviceName_, objectPath, interfaceName, bus);
    running.call(QStringLiteral("activate"), arguments);
    return false;
}

void SingleInstance::activate(const QStringList& arguments)
{
    emit activationRequested(arguments);
}

} // namespace krel
