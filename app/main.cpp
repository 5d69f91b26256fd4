#include "Window/AppDelegate.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"

#include <QApplication>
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

    SingleInstance instance;
    if (!instance.claim())
        return 0;

    AppDelegate delegate(UserDefaults::standard());
    delegate.applicationWillFinishLaunching();
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate, [&delegate] {
        auto& manager = WindowManager::shared();
        if (manager.managedWindows().empty()) {
            delegate.applicationShouldOpenUntitledFile(true);
        } else if (auto* active = manager.activeWindowController(); active && active->mainWindow()) {
            active->mainWindow()->raise();
            active->mainWindow()->activateWindow();
        }
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    QTimer::singleShot(0, &delegate, [&delegate, &app] { delegate.applicationDidFinishLaunching(app.arguments()); });
    return app.exec();
}
