/*
 * Fills the service table with the functions that window actions, error repairs and custom
 * commands call, so their callers need not know the sheets and windows behind them. Nothing opens
 * while the table is filled: each entry is a lambda or function that looks up its window and
 * repository when it is triggered. Actions that need an open repository are registered through
 * onRepository, which does the shared checks, while the accounts action and the token repair share
 * showAccounts.
 */
#include "WindowCommands/WindowCommands.h"

#include "Commands/CommandSupport.h"
#include "Accounts/AccountDetailsController.h"
#include "Accounts/AccountsWindowController.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "Commands/Clone/ShowCloneSheetCommand.h"
#include "Commands/Reset/Bisect.h"
#include "Commands/Windows/ShowRepositorySettings.h"
#include "CommitView/CommitController.h"
#include "CustomCommands/RunCustomCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Tabs/OpenTabs.h"
#include "Statistics/Overview/RepositoryOverviewWindow.h"
#include "Statistics/StatisticsWindow.h"
#include "Window/KrelWindowController.h"
#include "Window/InterfaceServices.h"
#include "Window/WindowManager.h"
#include "WindowCommands/ShowCreateRepositorySheetCommand.h"
#include "WindowCommands/ShowOpenRepositorySheetCommand.h"
#include "platform/UserDefaults.h"

namespace krel {

namespace {

// Registers an action that runs only when its window has a repository controller with a git module
// loaded; otherwise triggering it does nothing. The checks are made on each trigger, because the
// tab may have gained or lost its repository since registration. Commands passed here can
// therefore use both pointers and the module without testing them.
void onRepository(InterfaceServices& services, const char* action,
                  std::function<void(KrelWindowController*, RepositoryController*)> command)
{
    services.windowActions.insert(QString::fromLatin1(action), [command](KrelWindowController* window) {
        RepositoryController* repository = window ? window->repositoryController() : nullptr;
        if (repository && repository->document()->gitModule())
            command(window, repository);
    });
}

// Returns the accounts window that is showing for this tab, or makes and shows a new one. The
// window must not be null: it is dereferenced at once, so both callers check first.
AccountsWindowController* showAccounts(KrelWindowController* window)
{
    // One Accounts window per window: asked again, the one open comes forward with the sheet on
    // top of it, which keeps the keys.
    for (auto* open : window->window()->findChildren<AccountsWindowController*>()) {
        // A hidden accounts window can still be among the children; it is passed over, so that the
        // caller gets one the user can see.
        if (!open->isVisible())
            continue;
        KrelSheetController* top = KrelSheetController::shownOver(open);
        QWidget* front = top ? top : open;
        front->raise();
        front->activateWindow();
        return open;
    }
    auto* accounts = new AccountsWindowController(AccountManager::shared(), RemoteServiceNotificationManager::shared());
    // The clone sheet goes over the accounts window, itself a sheet of the tab.
    QObject::connect(accounts, &AccountsWindowController::cloneRequested, accounts,
                     [accounts](const QString& url) {
                         // The account is read when the clone is requested, not when the signal is
                         // connected, so it is the one current in the details at that moment.
                         ShowCloneSheetCommand::execute(accounts, url, std::nullopt, accounts->accountDetailsController()->account);
                     });
    // Every tab's remotes take up the accounts added or removed meanwhile, not only this one's.
    QObject::connect(accounts, &KrelSheetController::sheetEnded, window, [] {
        // A tab host that is not a KrelWindowController gives null from the cast and is skipped.
        for (SheetHost* tab : OpenTabs::all())
            if (auto* open = dynamic_cast<KrelWindowController*>(tab))
                open->refreshContent();
    });
    accounts->showSheet(window);
    return accounts;
}

} // namespace

void addWindowCommands(InterfaceServices& services)
{
    services.tabViews.runCustomCommand = &RunCustomCommand::execute;
    // Repairs receive the general SheetHost, so each casts it to the window type first and does
    // nothing when the cast fails.
    services.errorRepairs.setUpIdentity = [](SheetHost& tab) {
        auto* window = dynamic_cast<KrelWindowController*>(&tab);
        if (window && window->repositoryController())
            ShowRepositorySettings::execute(CommandSupport::hostOf(window->repositoryController()));
    };
    // Brings the tab up to date after a commit made outside the commit view's own path. The commit
    // view, if it is a CommitController, is told first and given the push choice; then
    // showCommitView(false) runs whether or not that cast succeeded.
    services.errorRepairs.committedWithoutHooks = [](SheetHost& tab, bool push) {
        auto* window = dynamic_cast<KrelWindowController*>(&tab);
        RepositoryController* repository = window ? window->repositoryController() : nullptr;
        if (!repository)
            return;
        if (auto* commitView = qobject_cast<CommitController*>(repository->commitView()))
            commitView->committed(push);
        repository->showCommitView(false);
    };
    // showAccounts hands back the window already open or a new one, so the token update starts the
    // same way in both cases.
    services.errorRepairs.updateAccountToken = [](SheetHost& tab, const TokenAccount& account) {
        if (auto* window = dynamic_cast<KrelWindowController*>(&tab))
            showAccounts(window)->updateTokenOf(account);
    };
    // The open sheet's alerts say why, over the window in front.
    services.showOpenFailure = [](KrelWindowController* active, const QString& path, const ResultError& error) {
        ShowOpenRepositorySheetCommand::showOpenFailure(active, path, error);
    };
    // The window is passed on unchecked here and in the next action, since both execute functions
    // return at once on null.
    services.windowActions.insert(QStringLiteral("openRepository"), [](KrelWindowController* window) {
        ShowOpenRepositorySheetCommand::execute(window);
    });
    services.windowActions.insert(QStringLiteral("showCreateNewRepositorySheet"), [](KrelWindowController* window) {
        ShowCreateRepositorySheetCommand::execute(window);
    });
    services.windowActions.insert(QStringLiteral("showAccountsSheet"), [](KrelWindowController* window) {
        if (window)
            showAccounts(window);
    });
    // The popover belongs to the shared notification manager, so this action works without a
    // window.
    services.windowActions.insert(QStringLiteral("showNotifications"), [](KrelWindowController*) {
        RemoteServiceNotificationManager::shared().showNotificationsPopover();
    });
    services.windowActions.insert(QStringLiteral("showConfigureSshKeysSheet"), [](KrelWindowController* window) {
        if (window)
            (new ConfigureSshKeysController(UserDefaults::standard()))->showSheet(window);
    });
    onRepository(services, "showRepositorySettingsSheet", [](KrelWindowController*, RepositoryController* repository) {
        ShowRepositorySettings::execute(CommandSupport::hostOf(repository));
    });
    onRepository(services, "showRepositoryStatisticsSheet", [](KrelWindowController* window, RepositoryController* repository) {
        StatisticsWindow::open(window, repository->document()->gitModule());
    });
    // The repository controller goes first and the window last, unlike the statistics call above,
    // which takes the window first and no controller.
    onRepository(services, "showRepositoryOverviewSheet", [](KrelWindowController* window, RepositoryController* repository) {
        RepositoryOverviewWindow::open(repository, repository->document()->gitModule(), window);
    });
    onRepository(services, "bisectStart", [](KrelWindowController*, RepositoryController* repository) {
        Bisect::execute(CommandSupport::hostOf(repository), Bisect::Action::start);
    });
}

} // namespace krel
