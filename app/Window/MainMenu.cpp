/*
 * Fills a main window's menu bar from three sources: items that call the application delegate,
 * items that act on the window or its selected tab, and the window's shared actions looked up by
 * name. Menus whose content or state varies are brought up to date as they open, by the delegate
 * or by a handler here. The window's actions must exist before the menus are built, as the menus
 * take them by pointer.
 */
#include "Window/MainMenu.h"

#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Window/AppDelegate.h"
#include "Window/EditMenu.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "platform/Consts.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace krel {

namespace {

// Without an object name the menu stays unnamed, as Krel, File, Edit and Help do.
QMenu* addMenu(QMenuBar* bar, const QString& title, const char* objectName = nullptr)
{
    QMenu* menu = bar->addMenu(title);
    if (objectName)
        menu->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

QMenu* addSubmenu(QMenu* parent, const QString& title, const char* objectName)
{
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

// Menus whose content depends on the moment are rebuilt each time they open.
void rebuildOnOpening(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { AppDelegate::instance().menuNeedsUpdate(menu); });
}

// Adds the window's own action objects, not copies, so a change to an action's enabled state or
// visibility shows in the menu too. A null name stands for a separator, which lets one list
// describe a whole menu with its groups.
void addActions(QMenu* menu, WindowActions* actions, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!name)
            menu->addSeparator();
        else
            menu->addAction(actions->action(QString::fromLatin1(name)));
    }
}

} // namespace

void MainMenu::build(MainWindow* window, const InterfaceServices& services)
{
    QMenuBar* bar = window->menuBar();
    WindowActions* actions = window->actions();
    auto* app = &AppDelegate::instance();

    QMenu* krel = addMenu(bar, QObject::tr("&Krel"));
    krel->addAction(QObject::tr("About Krel"), app, &AppDelegate::showAbout);
    // The platform's Preferences key is empty on Linux; Ctrl+, is what Linux applications use.
    const QKeySequence preferencesKey(Qt::CTRL | Qt::Key_Comma);
    QAction* preferences = krel->addAction(QObject::tr("Preferences…"), preferencesKey, app, [&services] {
        // The lambda keeps a reference to the services and looks at the callback each time it is
        // triggered. With no callback set, the item stays in the menu and does nothing.
        if (services.showPreferences)
            services.showPreferences();
    });
    preferences->setMenuRole(QAction::PreferencesRole);
    addActions(krel, actions, {"showAccountsSheet", "showNotifications", "showConfigureSshKeysSheet"});
    // The notifications' list stands in for the tray icon where there is none. Followed as the
    // polling starts and stops, for a screen reader and a shortcut, and as the menu opens, for a
    // tray that came or went.
    QAction* notifications = actions->action(QStringLiteral("showNotifications"));
    const auto showNotificationsItem = [notifications] {
        notifications->setVisible(RemoteServiceNotificationManager::shared().isListedInWindows());
    };
    // Sets the state the item starts with; the two connections below run just on later changes.
    showNotificationsItem();
    // The action is the context object, so the connection to the shared manager ends when the
    // action is destroyed and the lambda never uses a dangling pointer.
    QObject::connect(&RemoteServiceNotificationManager::shared(), &RemoteServiceNotificationManager::isActiveChanged,
                     notifications, showNotificationsItem);
    QObject::connect(krel, &QMenu::aboutToShow, notifications, showNotificationsItem);
    krel->addAction(QObject::tr("Check for Updates…"), app, [&services] {
        if (services.checkForUpdates)
            services.checkForUpdates();
    });
    krel->addSeparator();
    // Not the standard Quit key: some platform themes bind none to it.
    krel->addAction(QObject::tr("Quit Krel"), QKeySequence(Qt::CTRL | Qt::Key_Q), qApp, &QApplication::quit);

    QMenu* file = addMenu(bar, QObject::tr("&File"));
    file->addAction(QObject::tr("New Window"), QKeySequence::New, app, &AppDelegate::newWindow);
    // The tab is looked up when the item is triggered, not when the menu is built, because the
    // selection changes during the window's life. It is null when the window has no tab.
    file->addAction(QObject::tr("New Tab"), QKeySequence::AddTab, window, [window] {
        if (auto* selected = window->selectedWindow())
            selected->newWindowForTab();
    });
    file->addAction(QObject::tr("Open…"), QKeySequence::Open, app, &AppDelegate::openDocument);
    // The submenu gets no items here; the delegate is asked for them each time it opens.
    rebuildOnOpening(addSubmenu(file, QObject::tr("Open Recent"), "openRecentMenu"));
    addActions(file, actions, {"showQuickOpenWindow"});
    file->addSeparator();
    // The trailing null sets Close Tab apart from the items that bring in repositories.
    addActions(file, actions, {"showCloneSheet", "showCreateNewRepositorySheet", nullptr});
    QAction* closeTab = file->addAction(QObject::tr("Close Tab"), window, [window] {
        if (KrelWindowController* tab = window->selectedWindow())
            tab->closeWindow();
    });
    // Every binding of the key, Ctrl+W beside Ctrl+F4.
    closeTab->setShortcuts(QKeySequence::Close);

    QMenu* edit = addMenu(bar, QObject::tr("&Edit"));
    EditMenu::addStandardItems(edit);
    edit->addSeparator();
    addActions(edit, actions, {"performFindPanelAction"});

    QMenu* view = addMenu(bar, QObject::tr("&View"), "viewMenu");
    addActions(view, actions,
               {"showCommitView", "showAllCommitsView", "showAllCommitsCommitDetailsView",
                "showAllCommitsCommitChangesView", "showAllCommitsCommitFileTreeView", nullptr, "showHeadRevision",
                nullptr, "toggleShowReflogInRevisionList", "toggleHideTagsInRevisionList",
                "toggleHideStashesInRevisionList", "toggleReferenceFilter", "toggleShowFirstParent", nullptr,
                "refresh"});
    // The delegate is called after the fixed items are in place, so it finds them there on every
    // opening, the first included.
    rebuildOnOpening(view);

    QMenu* repository = addMenu(bar, QObject::tr("&Repository"), "repositoryMenu");
    // Each sheet's work without the sheet is an item of its own: no modifier shows it here.
    addActions(repository, actions,
               {"showFetchSheet", "showFetchSheetAlternate", "showPullSheet", "showPullSheetAlternate", "showPushSheet",
                "showPushSheetAlternate", "saveStash", "saveStashAlternate", nullptr, "showCreateBranchSheet",
                "showCreateTagSheet", "showQuickLaunchCheckout", "showAddWorktreeSheet", "applyPatch", "bisectStart",
                nullptr});
    // Both submenus start without items and are handed to the delegate as they open. Their object
    // names are what tells one from the other, whatever language the titles are in.
    rebuildOnOpening(addSubmenu(repository, QObject::tr("Git LFS"), "gitLfsMenu"));
    rebuildOnOpening(addSubmenu(repository, QObject::tr("Git Flow"), "gitFlowMenu"));
    addActions(repository, actions,
               {nullptr, "revealRepositoryInFinder", "openRepositoryInTerminal", nullptr,
                "showRepositorySettingsSheet", "showRepositoryStatisticsSheet", "showRepositoryOverviewSheet",
                "showBenchmarkSheet"});
    rebuildOnOpening(repository);

    // Linux has no window menu of its own: the tab group's items are ours.
    QMenu* windowMenu = addMenu(bar, QObject::tr("&Window"), "windowMenu");
    // The step wraps around at both ends: with three tabs, -1 from index 0 shows index 2, and 1
    // from index 2 shows index 0. With a single tab nothing happens.
    windowMenu->addAction(QObject::tr("Show Previous Tab"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), window,
                          [window] { window->showAdjacentTab(-1); });
    windowMenu->addAction(QObject::tr("Show Next Tab"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), window,
                          [window] { window->showAdjacentTab(1); });
    windowMenu->addSeparator();
    // Acts on the tab selected at the moment of the click.
    QAction* moveTab = windowMenu->addAction(QObject::tr("Move Tab to New Window"), window, [window] {
        window->moveTabToNewWindow(window->selectedWindow());
    });
    QAction* merge = windowMenu->addAction(QObject::tr("Merge All Windows"), window, &MainWindow::mergeAllWindows);
    windowMenu->addSeparator();
    // Steps through the manager's list of main windows and wraps at its end; with fewer than two
    // windows it does nothing.
    windowMenu->addAction(QObject::tr("Cycle Through Windows"), QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft), window,
                          [window] { window->activateAdjacentWindow(1); });
    // The counts are read as the menu opens, since tabs and windows come and go without telling
    // this menu. One window with two tabs enables the move and disables the merge; two windows
    // with one tab each do the reverse.
    QObject::connect(windowMenu, &QMenu::aboutToShow, windowMenu, [window, moveTab, merge] {
        moveTab->setEnabled(window->tabWindows().size() > 1);
        merge->setEnabled(window->mainWindowCount() > 1);
    });

    QMenu* help = addMenu(bar, QObject::tr("&Help"));
    // The three addresses are asked for on the click and opened through the delegate.
    help->addAction(QObject::tr("Krel Website"), app, [app] { app->openUrl(Consts::websiteUrl()); });
    help->addAction(QObject::tr("Krel on Twitter"), app, [app] { app->openUrl(Consts::twitterUrl()); });
    help->addAction(QObject::tr("Issue Tracker"), app, [app] { app->openUrl(Consts::issueTrackerUrl()); });
    addActions(help, actions, {nullptr, "showFeedbackSheet"});
}

} // namespace krel
