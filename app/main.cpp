#include "Appearance/Theme.h"
#include "AI/AiFeature.h"
#include "Accounts/AccountsFeature.h"
#include "Avatars/AvatarManager.h"
#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Feedback/ShowFeedbackSheetCommand.h"
#include "Greeting/NewYearGreeting.h"
#include "BranchSheets/BranchSheetFactories.h"
#include "FlowSheets/FlowSheetFactories.h"
#include "Merger/MergerInstaller.h"
#include "PatchSheets/PatchSheetFactories.h"
#include "StashSheets/StashSheetFactories.h"
#include "TagSheets/TagSheetFactories.h"
#include "WorktreeSheets/WorktreeSheetFactories.h"
#include "RemoteSheets/RemoteSheetFactories.h"
#include "CommitView/CommitViewInstaller.h"
#include "CommitView/CommitEditorReset.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Credentials/HelperRequests.h"
#include "History/HistoryWindows.h"
#include "Jobs/WorkerPool.h"
#include "QuickLaunch/QuickLaunch.h"
#include "Preferences/PreferencesFeature.h"
#include "RepositorySettings/RepositorySettingsFactories.h"
#include "RevisionDetails/RevisionFileCommands.h"
#include "RevisionDetails/TagDetails/TagDetailsController.h"
#include "Window/AppDelegate.h"
#include "WindowCommands/WindowCommands.h"
#include "Window/RepositoryViewExtensions.h"
#include "platform/SessionBusHandOver.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace krel;

namespace {

const QString serviceName = QStringLiteral("com.Vastrimond.Krel");

// Qt's own options ("-platform …") are only understood by the application object.
bool hasOptions(const QStringList& arguments)
{
    return std::any_of(arguments.begin() + 1, arguments.end(),
                       [](const QString& argument) { return argument.startsWith(u'-'); });
}

} // namespace

int main(int argc, char* argv[])
{
    const QString workingDirectory = QDir::currentPath();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // A later launch hands over before it pays for the application object.
    if (!hasOptions(arguments)) {
        if (const std::optional<bool> handedOver = handOverToRunningInstance(serviceName, workingDirectory, arguments))
            return *handedOver ? 0 : 1;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vastrimond"));
    QApplication::setApplicationName(QStringLiteral("Krel"));
    QApplication::setApplicationVersion(QStringLiteral(KREL_VERSION));
    QApplication::setWindowIcon(Theme::image(Theme::shared().resourceApplicationIcon));
    // Closing the last window leaves the application running; a new launch brings it back.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(serviceName);
    switch (instance.claim(workingDirectory, app.arguments())) {
    case SingleInstance::Claim::owned:
        break;
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::failed:
        return 1;
    }
    TerminationSignals terminationSignals;
    serveHelperRequests(instance);

    installBranchSheetFactories();
    installAccounts(UserDefaults::standard());
    installTagSheetFactories();
    installStashSheetFactories();
    installPatchSheetFactories();
    installWorktreeSheetFactories();
    installFlowSheetFactories();
    installRemoteSheetFactories();
    AvatarManager::install();
    installRevisionFileCommands();
    installTagDetailsSheet();
    installCommitView();
    installMerger();
    installHistoryWindows();
    installCommitEditorReset();
    installWindowCommands();
    QuickLaunch::install();
    ShowRepositoryBenchmark::install();
    ShowFeedbackSheetCommand::install();
    installPreferences();
    installAiFeature();
    installRepositorySettingsSheet();
    RepositoryViewExtensions::install = installContextMenus;
    AppDelegate delegate(UserDefaults::standard());
    delegate.applicationWillFinishLaunching();
    // Queued, so that the later launch has its answer before anything opens.
    QObject::connect(&instance, &SingleInstance::openRequested, &delegate, &AppDelegate::handleOpenRequest,
                     Qt::QueuedConnection);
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
    // A job still running after a grace period would race the destruction of static objects.
    if (!WorkerPool::shared().waitUntilIdle(std::chrono::seconds(3)))
        std::quick_exit(status);
    return status;
}
