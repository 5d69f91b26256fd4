#include "Window/AppDelegate.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

using namespace krel;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vastrimond"));
    QApplication::setApplicationName(QStringLiteral("Krel"));
    QApplication::setApplicationVersion(QStringLiteral(KREL_VERSION));
    // Closing the last window leaves the application running; a new launch brings it back.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString workingDirectory = QDir::currentPath();
    SingleInstance instance;
    switch (instance.claim(workingDirectory, app.arguments())) {
    case SingleInstance::Claim::owned:
        break;
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::failed:
        return 1;
    }
    TerminationSignals terminationSignals;

    AppDelegate delegate(UserDefaults::standard());
    delegate.applicationWillFinishLaunching();
    // Queued, so that the later launch has its answer before anything opens.
    QObject::connect(&instance, &SingleInstance::openRequested, &delegate, &AppDelegate::handleOpenRequest,
                     Qt::QueuedConnection);
    QTimer::singleShot(0, &delegate, [&delegate, &app, workingDirectory] {
        delegate.applicationDidFinishLaunching(app.arguments(), workingDirectory);
    });
    return app.exec();
}
