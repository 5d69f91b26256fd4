#include "Appearance/Theme.h"
#include "AI/AiFeature.h"
#include "Accounts/AccountsFeature.h"
#include "Avatars/AvatarManager.h"
#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Feedback/ShowFeedbackSheetCommand.h"
#include "Greeting/NewYearGreeting.h"
#include "Merger/ConflictView/MergeConflictViewFactory.h"
#include "CommitView/CommitViewFactory.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Credentials/HelperRequests.h"
#include "QuickLaunch/QuickLaunch.h"
#include "Preferences/PreferencesFeature.h"
#include "Window/AppDelegate.h"
#include "Window/Launch/CliCommand.h"
#include "Window/HandOver/LaunchRequests.h"
#include "WindowCommands/WindowCommands.h"
#include "Window/WindowManager.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Accessibility/FocusReports.h"
#include "Widgets/Accessibility/ButtonKeys.h"
#include "Widgets/Accessibility/TabLeavesRowLists.h"
#include "Widgets/Accessibility/KeysPassedOn.h"
#include "Widgets/Menus/KeyboardContextMenu.h"
#include "platform/ChildProcessGroups.h"
#include "platform/Log.h"
#include "platform/SessionBusHandOver.h"
#include "platform/LauncherAnswer.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace krel;

namespace {

const QString serviceName = QStringLiteral("com.Vastrimond.Krel");

// Qt's own options ("-platform …") are only understood by the application object.
bool hasOptions(const QStringList& arguments)
{
    return std::any_of(arguments.begin() + 1, arguments.end(),
                       [](const QString& argument) { return argument.startsWith(u'-'); });
}

int launchOutcome(HandOver::Status status, const QString& message)
{
    switch (status) {
    case HandOver::Status::opened:
        LauncherAnswer::send({});
        return 0;
    case HandOver::Status::refused:
        LauncherAnswer::send(message);
        std::fprintf(stderr, "krel: %s\n", message.toLocal8Bit().constData());
        return 1;
    case HandOver::Status::noInstance:
    case HandOver::Status::noAnswer:
        break;
    }
    LauncherAnswer::send(QStringLiteral("the running instance did not answer"));
    std::fprintf(stderr, "krel: the running instance did not answer\n");
    return 1;
}

// Everything worth keeping was saved while the windows closed. The children get a moment to end
// as git would on Ctrl+C (removing its lock files), the rest is killed, and the process ends
// without tearing down objects one by one: that only waits on pools, timers and threads that
// have nothing left to do, or races workers still running.
[[noreturn]] void endAtOnce(int status)
{
    ChildProcessGroups::signalAll(SIGINT);
    if (!ChildProcessGroups::waitUntilNoneRun(std::chrono::milliseconds(250)))
        ChildProcessGroups::signalAll(SIGKILL);
    Logger::instance().flush();
    std::fflush(nullptr);
    std::quick_exit(status);
}

} // namespace

int main(int argc, char* argv[])
{
    LauncherAnswer::take();
    const QString workingDirectory = QDir::currentPath();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Asked in a shell, answered there: no window opens and a running instance is not asked.
    if (const auto answer = CliCommand::terminalAnswer(arguments.mid(1), QStringLiteral(KREL_VERSION))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Read before the application object takes it from the environment: a launch handed over ends
    // the desktop's startup notification through the instance that takes it.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    // Where this launch tells a failure of the running instance (launchOutcome): a terminal's user
    // reads it there, so the instance need not show it as well.
    const bool toldInTerminal = ::isatty(STDERR_FILENO) == 1;
    // A later launch hands over before it pays for the application object.
    if (!hasOptions(arguments)) {
        const HandOver handOver =
            handOverToRunningInstance(serviceName, workingDirectory, arguments, startupId, toldInTerminal);
        if (handOver.status != HandOver::Status::noInstance)
            return launchOutcome(handOver.status, handOver.message);
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vastrimond"));
    QApplication::setApplicationName(QStringLiteral("Krel"));
    QApplication::setApplicationVersion(QStringLiteral(KREL_VERSION));
    QApplication::setWindowIcon(Theme::image(Theme::shared().resourceApplicationIcon));
    // The desktop entry names the application, its icon among them, where the desktop asks.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.Vastrimond.Krel"));
    // Closing the last window leaves the application running; a new launch brings it back.
    QApplication::setQuitOnLastWindowClosed(false);
    // After the application's own: the last installed answers first.
    accessibility::installRoles();
    accessibility::installButtonKeys();
    accessibility::letTabLeaveRowLists();
    highlightFirstItemOfKeyboardMenus();
    accessibility::reportFocusOfKeysOnly();
    accessibility::stopKeysPassingOn();

    SingleInstance instance(serviceName);
    switch (instance.claim(workingDirectory, app.arguments(), startupId, toldInTerminal)) {
    case SingleInstance::Claim::owned:
        break;
    case SingleInstance::Claim::handedOver:
        return launchOutcome(HandOver::Status::opened, {});
    case SingleInstance::Claim::refused:
        return launchOutcome(HandOver::Status::refused, instance.handOverMessage());
    case SingleInstance::Claim::failed:
        return launchOutcome(HandOver::Status::noAnswer, {});
    }
    TerminationSignals terminationSignals;
    serveHelperRequests(instance, accountCredentials());

    installAccounts(UserDefaults::standard());
    AvatarManager::install();
    followGitPreference();
    installAiFeature();
    InterfaceServices services;
    services.tabViews.commitView = commitViewFactory(commitMessageGenerators());
    services.tabViews.clearCommitEditor = clearCommitEditor;
    services.tabViews.conflictView = makeMergeConflictView;
    services.tabViews.extend = installContextMenus;
    addPreferences(services);
    addWindowCommands(services);
    QuickLaunch::addTo(services);
    ShowRepositoryBenchmark::addTo(services);
    ShowFeedbackSheetCommand::addTo(services);
    WindowManager windows(std::move(services));
    AppDelegate delegate(UserDefaults::standard(), windows);
    delegate.applicationWillFinishLaunching();
    serveLaunchRequests(instance, delegate, windows);
    // From here on a launch starts an instance of its own rather than asking this one.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &SingleInstance::release);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            NewYearGreeting::applicationDidBecomeActive(UserDefaults::standard());
    });
    QTimer::singleShot(0, &delegate, [&delegate, &app, workingDirectory] {
        delegate.applicationDidFinishLaunching(app.arguments(), workingDirectory);
        startAccountServices(UserDefaults::standard());
        startUpdateChecks();
    });
    const int status = app.exec();
    endAtOnce(status);
}
