/*
 * Works the main window's menus, shortcuts and actions as a user would and checks what follows in
 * the tabs, sheets, panels, clipboard or Git repository. A typical test builds a temporary
 * repository, opens a tab on it, sends a key or triggers an item, and waits for the visible
 * result. Menus whose content depends on state are refreshed by emitting aboutToShow, so a test
 * has to emit it again after each change before it reads the items. Tests that send window
 * shortcuts first make the window active, since Qt delivers shortcuts only there.
 */
#include "WindowTestSupport.h"


#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Preferences/PreferencesWindowController.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "CommitView/CommitController.h"
#include "ui/GivenServices.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/Search/ContextSearchBarView.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "Sheets/KrelSheetController.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "Window/WindowActions.h"
#include "ui/AccessibleNames.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/PopupMenus.h"
#include "platform/Consts.h"
#include "platform/DesktopApplications.h"
#include "support/LogCapture.h"

#include <QAccessible>
#include <QAction>
#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>

using namespace krel;
using namespace krel::test;

namespace {

// Searches by object name, at any depth below the menu bar, so a submenu is found like a top-level
// menu. The result is null when no menu has that name.
QMenu* findMenu(MainWindow* window, const char* name)
{
    return window->menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
}

// Takes the texts as they are set, in menu order, with separators and any mnemonic ampersand
// included. Only the menu's own items are listed, not those of submenus.
QStringList titles(const QMenu* menu)
{
    QStringList list;
    for (const QAction* item : menu->actions())
        list.append(item->text());
    return list;
}

// Looks an item up by object name because the text of some items changes with the state: the same
// tags item reads "Hide Tags" or "Show Tags". Submenus are not searched, and a missing item gives
// null, which callers here dereference unchecked.
QAction* item(QMenu* menu, const char* name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
    }
    return nullptr;
}

// Object names of actions that must be disabled while the manager tab is selected and enabled once
// a repository is. A renamed action has to be renamed here too, as the lookup goes by these
// strings.
const QStringList disabledWithManager{
    "showFetchSheet", "showPullSheet", "showPushSheet", "saveStash", "showFetchSheetAlternate", "showPullSheetAlternate",
    "showPushSheetAlternate", "saveStashAlternate", "createNewBranch", "showAddWorktreeSheet", "showCommitView",
    "showAllCommitsView", "showAllCommitsCommitDetailsView", "showAllCommitsCommitChangesView",
    "showAllCommitsCommitFileTreeView", "showHeadRevision", "toggleShowReflogInRevisionList", "toggleReferenceFilter",
    "toggleHideTagsInRevisionList", "toggleHideStashesInRevisionList", "showQuickLaunchCheckout", "showCreateBranchSheet",
    "showCreateTagSheet", "applyPatch", "revealRepositoryInFinder", "openRepositoryInTerminal", "showRepositorySettingsSheet",
    "showRepositoryStatisticsSheet", "showRepositoryOverviewSheet", "showBenchmarkSheet"};
// Counterpart of the list above: these must be enabled in both states. The test joins the two
// lists for its last pass, where no action may be disabled.
const QStringList alwaysEnabled{"openRepository", "performFindPanelAction", "openRepositoryInExternalEditor",
                                "showFeedbackSheet", "showCreateNewRepositorySheet", "showCloneSheet", "showAccountsSheet",
                                "showConfigureSshKeysSheet", "refresh", "bisectStart"};

class MenusAndActionsTest : public WindowTest {
protected:
    // The repository's tab in a window that has the keys, as a user's would.
    KrelWindowController* openActive(const TestRepo& repo)
    {
        // Returns null when the window does not become active in time, so callers assert on the
        // result before they send keys that would otherwise go nowhere.
        KrelWindowController* tab = open(repo.path());
        tab->mainWindow()->activateWindow();
        return QTest::qWaitForWindowActive(tab->mainWindow()) ? tab : nullptr;
    }
};

TEST_F(MenusAndActionsTest, RepositoryActionsAreDisabledExactlyWhileTheManagerIsShown)
{
    KrelWindowController* managerTab = manager().openNewWindow();
    // Fetched once and asked again after the repository is opened. The last loop therefore passes
    // only if the repository arrives in this same window and the existing actions change their
    // state.
    WindowActions* actions = managerTab->mainWindow()->actions();
    for (const QString& name : disabledWithManager)
        EXPECT_FALSE(actions->action(name)->isEnabled()) << name.toStdString();
    for (const QString& name : alwaysEnabled)
        EXPECT_TRUE(actions->action(name)->isEnabled()) << name.toStdString();

    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    open(repo.path());
    for (const QString& name : disabledWithManager + alwaysEnabled)
        EXPECT_TRUE(actions->action(name)->isEnabled()) << name.toStdString();
}

TEST_F(MenusAndActionsTest, OpenRecentListsTheEightMostRecentWithAliases)
{
    KrelWindowController* tab = manager().openNewWindow();
    QList<AppDelegate::RecentRepository> recent;
    for (int i = 0; i < 10; ++i)
        recent.append({i == 1 ? QStringLiteral("Alias") : QString(), QStringLiteral("/repos/r%1").arg(i)});
    // Hands out two entries more than asked for, so the menu has to cut the list itself: a request
    // for 8 gets all ten, r0 to r9, and r8 and r9 must still not appear. Entry 1 has an alias,
    // which replaces its folder name.
    AppDelegate::instance().setRecentRepositories([recent](int count) { return recent.mid(0, count + 2); });
    QMenu* menu = findMenu(tab->mainWindow(), "openRecentMenu");
    // The second round shows that the menu is rebuilt at each opening. Items appended to the old
    // ones would give sixteen titles instead of eight.
    for (int opening = 0; opening < 2; ++opening) {
        emit menu->aboutToShow();
        EXPECT_EQ(titles(menu), (QStringList{"r0", "Alias", "r2", "r3", "r4", "r5", "r6", "r7"}));
    }
    EXPECT_FALSE(menu->actions().front()->icon().isNull());

    AppDelegate::instance().setRecentRepositories([](int) { return QList<AppDelegate::RecentRepository>(); });
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST_F(MenusAndActionsTest, ViewMenuFollowsTheRepositorySettings)
{
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = open(repo.path());
    QMenu* view = findMenu(tab->mainWindow(), "viewMenu");
    emit view->aboutToShow();
    EXPECT_EQ(item(view, "toggleHideTagsInRevisionList")->text(), QStringLiteral("Hide Tags"));
    EXPECT_EQ(item(view, "toggleReferenceFilter")->text(), QStringLiteral("Filter by Active Branch"));
    // The state shows in two ways: tags and the branch filter change their wording, while stashes
    // keep their text and carry a check mark.
    EXPECT_FALSE(item(view, "toggleHideStashesInRevisionList")->isChecked());
    EXPECT_EQ(item(view, "toggleShowReflogInRevisionList")->text(), QStringLiteral("Show Lost Commits (Reflog)"));

    // Changes the settings directly, without going through the menu, so the new texts can only
    // come from reading the settings when the menu is about to show. One entry in filterReferences
    // is enough to turn the filter item into its clearing form.
    tab->gitModule()->settings().modify([](RepositorySettings::Values& values) {
        values.hideTags = true;
        values.hideStashes = true;
        values.filterReferences = {QStringLiteral("refs/heads/main")};
    });
    emit view->aboutToShow();
    EXPECT_EQ(item(view, "toggleHideTagsInRevisionList")->text(), QStringLiteral("Show Tags"));
    EXPECT_EQ(item(view, "toggleReferenceFilter")->text(), QStringLiteral("Clear Branch Filter"));
    EXPECT_TRUE(item(view, "toggleHideStashesInRevisionList")->isChecked());
}

TEST_F(MenusAndActionsTest, CtrlFAndEditFindShowTheSearchBar)
{
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    ContextSearchBarView* bar = tab->repositoryController()->contextSearchBarView();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The focus starts in the table, so finding it in the search field afterwards is the effect of
    // the shortcut.
    tab->repositoryController()->tableView()->setFocus();

    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([bar] { return bar->isBarVisible() && bar->isVisible(); }));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(bar->searchTextField()));

    // Hides the bar again, otherwise the check after Edit › Find… would pass on what the shortcut
    // had already shown.
    QTest::keyClick(bar->searchTextField(), Qt::Key_Escape);
    ASSERT_FALSE(bar->isBarVisible());
    QMenu* edit = nullptr;
    for (QAction* item : window->menuBar()->actions()) {
        if (item->text() == QStringLiteral("&Edit"))
            edit = item->menu();
    }
    ASSERT_TRUE(edit);
    const QList<QAction*> items = edit->actions();
    const auto find = std::find_if(items.begin(), items.end(),
                                   [](QAction* item) { return item->text() == QStringLiteral("Find…"); });
    ASSERT_NE(find, items.end());
    (*find)->trigger();
    EXPECT_TRUE(bar->isBarVisible() && bar->isVisible());
}

// Finds a menu by its title, which must match exactly, mnemonic ampersand included: "&Edit", not
// "Edit". Null means that no top-level menu has that title.
QMenu* barMenu(MainWindow* window, const QString& title)
{
    for (QAction* item : window->menuBar()->actions())
        if (item->text() == title)
            return item->menu();
    return nullptr;
}

TEST_F(MenusAndActionsTest, CollapseAllMergesFollowsTheFirstParentsAndBack)
{
    TestRepo repo;
    repo.commitFile("f.txt", "1\n", "first");
    repo.branch("side");
    repo.checkout("side");
    const std::string side = repo.commitFile("s.txt", "s\n", "on the side");
    repo.checkout("main");
    repo.commitFile("f.txt", "2\n", "second");
    repo.merge({"side"}, "merge side");
    KrelWindowController* tab = open(repo.path());
    RepositoryController* controller = tab->repositoryController();
    QAbstractItemModel* rows = controller->tableView()->model();
    // Four commits are reachable: first, on the side, second and the merge. Following first
    // parents from the merge gives merge, second, first, so the collapsed list has three rows and
    // the expanded one has four again.
    ASSERT_TRUE(waitFor([&] { return rows->rowCount() == 4; }));
    QMenu* view = findMenu(tab->mainWindow(), "viewMenu");
    emit view->aboutToShow();
    EXPECT_FALSE(item(view, "toggleShowFirstParent")->isChecked());

    // A fatal failure inside a helper only leaves the helper. The wrapper makes it end the test
    // too, so later checks don't run on a click that never happened.
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(view, QStringLiteral("Collapse All Merges")));
    EXPECT_TRUE(waitFor([&] { return rows->rowCount() == 3; })) << "the side commit is hidden";
    emit view->aboutToShow();
    EXPECT_TRUE(item(view, "toggleShowFirstParent")->isChecked());

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(view, QStringLiteral("Collapse All Merges")));
    EXPECT_TRUE(waitFor([&] { return rows->rowCount() == 4; }));
    emit view->aboutToShow();
    EXPECT_FALSE(item(view, "toggleShowFirstParent")->isChecked());
}

TEST_F(MenusAndActionsTest, EditItemsActOnTheFocusedFieldAndLeaveTheListItsCopy)
{
    TestRepo repo;
    const std::string head = repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    QMenu* edit = barMenu(window, QStringLiteral("&Edit"));
    ASSERT_TRUE(edit);
    // Separators are written as "-", so the one comparison covers the grouping of the items as
    // well as their order.
    QStringList titles;
    for (const QAction* item : edit->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(titles, (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Select All", "-", "Find…"}));

    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    ContextSearchBarView* bar = tab->repositoryController()->contextSearchBarView();
    QLineEdit* field = bar->searchTextField();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));
    QTest::keyClicks(field, "needle");
    // Each step starts from what the one before left: Cut empties the field and puts "needle" on
    // the clipboard, Undo restores it, Redo empties it again. Paste can then bring the word back
    // only because Undo and Redo left the clipboard alone.
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(edit, QStringLiteral("Select All")));
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(edit, QStringLiteral("Cut")));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), "needle");
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(edit, QStringLiteral("Undo")));
    EXPECT_EQ(field->text(), "needle");
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(edit, QStringLiteral("Redo")));
    EXPECT_EQ(field->text(), QString());
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(edit, QStringLiteral("Paste")));
    EXPECT_EQ(field->text(), "needle");

    // Without a text field in focus the list keeps Ctrl+C for its commit ids.
    QTest::keyClick(field, Qt::Key_Escape);
    RevisionTableView* table = tab->repositoryController()->tableView();
    table->setFocus();
    // Row 0 is the only commit. The clipboard still holds "needle" here, so the wait below ends
    // only when the list has really copied the commit id.
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return QApplication::clipboard()->text() == QString::fromStdString(head); }))
        << QApplication::clipboard()->text().toStdString();
    // With the list focused there is no text to edit, so every item but Find… has to be disabled.
    // The states are brought up to date by aboutToShow, hence the signal before the loop.
    emit edit->aboutToShow();
    for (const QAction* item : edit->actions())
        if (!item->isSeparator() && item->text() != QStringLiteral("Find…")) {
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        }
}

// A clipboard that holds nothing at all crashed the text views of Qt 6.4 on Ctrl+V and Edit > Paste.
TEST_F(MenusAndActionsTest, PastingAnEmptyClipboardLeavesTheMessageAsTyped)
{
    giveTabsCommitView();
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    // The commit view may not exist yet just after Ctrl+1. qobject_cast gives null for a missing
    // view or one of another class, and the wait then tries again. The pointer is captured by
    // reference, so it is set once the wait succeeds.
    CommitController* view = nullptr;
    ASSERT_TRUE(waitFor([&] {
        view = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
        return view && view->messageTextView()->isVisible();
    }));
    // A scrolling text view receives mouse events on its viewport, while the focus goes to the
    // view itself. That is why the click and the focus check name different widgets.
    QTest::mouseClick(view->messageTextView()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == view->messageTextView(); }));
    QTest::keyClicks(QApplication::focusWidget(), "Typed");
    QMenu* edit = barMenu(window, QStringLiteral("&Edit"));
    ASSERT_TRUE(edit);

    // A QMimeData without any format is not the same as an empty text: the clipboard then offers
    // no text at all. The clipboard takes ownership of the object.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->commitMessage(), "Typed");
    emit edit->aboutToShow();
    for (const QAction* item : edit->actions())
        if (item->text() == QStringLiteral("Paste")) {
            EXPECT_FALSE(item->isEnabled()) << "nothing to paste";
        }

    // Pasting works again as soon as there is text, once by key and once by menu: "Typed" becomes
    // "Typed more" and then "Typed more more". The leading space keeps the two pastes readable in
    // the result.
    QApplication::clipboard()->setText(" more");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(edit, QStringLiteral("Paste")));
    EXPECT_EQ(view->commitMessage(), "Typed more more");
}

// In a list of changed files Ctrl+O opens the selected file; File › Open… took the key first.
TEST_F(MenusAndActionsTest, CtrlOInAChangedFilesListOpensTheFileNotTheOpenPanel)
{
    giveTabsCommitView();
    TestRepo repo;
    // A type no application opens, so that nothing starts.
    repo.commit("first", {{"f.krel-test-data", "x"}});
    // Changes the committed file without staging it, which gives the unstaged list the single row
    // that the wait below expects.
    repo.write("f.krel-test-data", "y");
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    QTest::keyClick(tab->mainWindow(), Qt::Key_1, Qt::ControlModifier);
    CommitController* view = nullptr;
    QAbstractItemView* list = nullptr;
    ASSERT_TRUE(waitFor([&] {
        view = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
        if (!view)
            return false;
        list = view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
        return list->isVisible() && list->model()->rowCount() == 1;
    }));
    const QModelIndex row = list->model()->index(0, 0);
    // Clicking the middle of the row both selects the file and gives the list the focus. Ctrl+O
    // needs the two together: the focus decides who gets the key, the selection what is opened.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == list; }));

    // Both outcomes are checked, as either alone would miss a case: exactly one request shows that
    // the list handled the key, and the absent panel shows that the window's Open action did not.
    QSignalSpy opened(view->stageFileViewController(), &StageFileViewController::openRequested);
    QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(AppDelegate::instance().openPanel(), nullptr);
}

TEST_F(MenusAndActionsTest, ASheetLocksTheRepositoryMenuUntilItEnds)
{
    KrelWindowController* tab = manager().openNewWindow();
    QMenu* repository = findMenu(tab->mainWindow(), "repositoryMenu");
    QAction* bisect = tab->mainWindow()->actions()->action(QStringLiteral("bisectStart"));
    ASSERT_TRUE(repository->actions().contains(bisect));
    auto* sheet = new KrelSheetController;
    bool completed = false;
    // The lambda refers to local variables of the test, which works because submit() reports the
    // end before it returns. The check of completed right after that call relies on this.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [&](KrelSheetController* ended) {
        completed = true;
        EXPECT_EQ(ended->result.kind(), KrelSheetResult::Kind::success);
        EXPECT_FALSE(bisect->isEnabled()); // enabled again only after the sheet's end was told
    });
    sheet->showSheet(tab);
    EXPECT_FALSE(bisect->isEnabled());
    sheet->submit();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(bisect->isEnabled());
    // What the manager tab disables stays disabled.
    EXPECT_FALSE(tab->mainWindow()->actions()->action(QStringLiteral("showFetchSheet"))->isEnabled());

    // A sheet on another window leaves this window's menu alone, also when it goes with its window.
    KrelWindowController* other = manager().openNewWindow();
    (new KrelSheetController)->showSheet(other);
    EXPECT_TRUE(bisect->isEnabled());
    other->closeWindow();
    // Objects released with deleteLater() live until the event loop handles their deletion. This
    // does it at once, so the last check sees the state after the closed window and its sheet are
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bisect->isEnabled());
}

TEST_F(MenusAndActionsTest, OpenWorksAgainAfterTheOpenPanelWasCancelled)
{
    AppDelegate& app = AppDelegate::instance();
    app.showOpenPanel();
    // A QPointer becomes null if the dialog is deleted, so the variable never dangles after the
    // panel is rejected.
    QPointer<QFileDialog> first = app.openPanel();
    ASSERT_TRUE(first);
    // It starts where the repositories are, not in the folder Krel was started from.
    EXPECT_EQ(first->directory(), QDir(RepositoryList::shared().startFolder()));
    app.showOpenPanel(); // while it is up, the same panel comes forward
    EXPECT_EQ(app.openPanel(), first);
    first->reject();
    EXPECT_EQ(app.openPanel(), nullptr);

    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    app.showOpenPanel();
    QFileDialog* second = app.openPanel();
    ASSERT_TRUE(second);
    second->setDirectory(QString::fromStdString(repo.path()));
    second->selectFile(QString::fromStdString(repo.path()));
    // accept() is a protected slot of QFileDialog. Calling it by name through the meta-object gets
    // past that and takes the same route as the dialog's own button.
    QMetaObject::invokeMethod(second, "accept");
    EXPECT_EQ(app.openPanel(), nullptr);
    // No main window has been opened in this test so far, so the first one to appear comes from
    // the accepted panel.
    ASSERT_TRUE(waitFor([&] { return !mainWindows().empty(); }));
    EXPECT_EQ(mainWindows()[0]->selectedWindow()->gitModule()->path(),
              QDir(QString::fromStdString(repo.path())).canonicalPath());
}

// File › Open as a screen reader meets it: the list that completes a typed path is named too.
TEST_F(MenusAndActionsTest, TheOpenPanelNamesItsControlsAndItsPathCompletion)
{
    const TempDir folder;
    // Both names begin with "al", so typing the folder's path followed by those two letters leaves
    // two matches to list.
    for (const char* name : {"alpha", "alps"})
        ASSERT_TRUE(QDir(QString::fromStdString(folder.path())).mkdir(QLatin1String(name)));
    AppDelegate& app = AppDelegate::instance();
    app.showOpenPanel();
    QPointer<QFileDialog> panel = app.openPanel();
    ASSERT_TRUE(panel);
    panel->setDirectory(QString::fromStdString(folder.path()));
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    // This is the object name that Qt's own file dialog gives its name field. A native dialog has
    // no such child, and the assertion below would stop the test.
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field && field->completer());
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QString::fromStdString(folder.file("al")));
    QAbstractItemView* completions = field->completer()->popup();
    ASSERT_TRUE(waitFor([&] { return completions->isVisible(); }));
    // It takes no focus of its own, so the walk leaves it out: its rows are read as it opens.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(completions)->text(QAccessible::Name).trimmed().isEmpty());
    // The names are joined into one string so that a failure prints the controls concerned and not
    // merely their number.
    EXPECT_EQ(unnamedControls(panel).join(", ").toStdString(), "");
    QTest::keyClick(completions, Qt::Key_Escape);
    panel->reject();
}

TEST_F(MenusAndActionsTest, OpenOnARepositoryAlreadyOpenSelectsItsTabHoweverItIsSpelled)
{
    TestRepo repo, other;
    repo.commit("first", {{"sub/f.txt", "x"}});
    other.commit("first", {{"f.txt", "x"}});
    const QString path = QDir(QString::fromStdString(repo.path())).canonicalPath();
    const TempDir links;
    const QString link = QDir(QString::fromStdString(links.path())).filePath(QStringLiteral("repo"));
    ASSERT_TRUE(QFile::link(path, link));
    KrelWindowController* repoTab = open(repo.path());
    KrelWindowController* otherTab = open(other.path());
    MainWindow* window = repoTab->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Four ways to name the same repository: with a trailing slash, through a symbolic link, by a
    // folder inside it, and by its .git folder. Each must lead to the tab that is already there,
    // so the path is still listed once and the window still has two tabs.
    for (const QString& spelling : {path + u'/', link, path + QStringLiteral("/sub"), path + QStringLiteral("/.git")}) {
        SCOPED_TRACE(spelling.toStdString());
        // Every round starts on the other tab. Without this, the repository's tab would still be
        // selected from the round before and the check would prove nothing.
        window->selectWindow(otherTab);
        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        QFileDialog* panel = AppDelegate::instance().openPanel();
        ASSERT_TRUE(panel);
        auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        // Typed where the user types: the panel rewrites a field without focus from its list.
        ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClicks(field, spelling);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !AppDelegate::instance().openPanel(); }));
        EXPECT_TRUE(waitFor([&] { return window->selectedWindow() == repoTab; }));
        // The window has to be active again before the next round sends Ctrl+O, as closing the
        // panel does not hand the activation back at once.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(tabPaths(window).count(path), 1);
        EXPECT_EQ(tabPaths(window).size(), 2);
    }
}

// Notifications… is offered once an account is polled and withdrawn once none is, whether or not
// the Krel menu was ever opened: a screen reader and a shortcut find the item as it stands.
TEST_F(MenusAndActionsTest, NotificationsFollowsThePolledAccountsWithTheMenuNeverOpened)
{
    MainWindow* window = manager().openNewWindow()->mainWindow();
    QMenu* krel = window->menuBar()->actions().front()->menu();
    QAction* item = window->actions()->action("showNotifications");
    ASSERT_TRUE(krel && krel->actions().contains(item));
    // The items of a closed menu all read invisible to a reader; a withdrawn one is hidden.
    const auto offered = [&] {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(krel);
        for (int i = 0; menu && i < menu->childCount(); ++i)
            if (QAccessibleInterface* child = menu->child(i); child->text(QAccessible::Name) == "Notifications…")
                return item->isVisible() && !child->state().disabled;
        return false;
    };
    RemoteServiceNotificationManager& notifications = RemoteServiceNotificationManager::shared();
    // ASSERT_TRUE returns from the enclosing function without a value, so this lambda yields
    // nothing and its callers wrap it to stop on a failure. Waiting for the update to end keeps
    // offered() from reading a state in between.
    const auto poll = [&] {
        notifications.refresh();
        ASSERT_TRUE(waitFor([&] { return !notifications.isUpdating(); }));
    };
    EXPECT_FALSE(offered());
    // Answers every request with an empty list. The item must therefore appear because an account
    // is polled, even when there is no notification to show.
    RecordingServer server([](const RecordedRequest&) { return CannedReply::json("[]"); });
    SharedAccounts accounts;
    const AccountPtr account = accounts.add(RemoteType::GitHubEnterprise, server.url(), "ann", "t0ken", true);
    ASSERT_NO_FATAL_FAILURE(poll());
    EXPECT_TRUE(offered());
    // Logging out is followed by another poll, after which the item has to be withdrawn.
    AccountManager::shared().logOut(*account);
    ASSERT_NO_FATAL_FAILURE(poll());
    EXPECT_FALSE(offered());
}

TEST_F(MenusAndActionsTest, CtrlCommaOpensPreferences)
{
    giveWindowsPreferences();
    MainWindow* window = manager().openNewWindow()->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QPointer<PreferencesWindowController> preferences = PreferencesWindowController::shared();
    EXPECT_TRUE(waitFor([&] { return preferences->isVisible(); }));
    preferences->close();
}

TEST_F(MenusAndActionsTest, OpenOnAFolderWithoutARepositoryOffersToCreateOne)
{
    giveWindowCommands();
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();

    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QFileDialog* panel = AppDelegate::instance().openPanel();
    ASSERT_TRUE(panel);
    // A fresh folder that holds no repository. Its resolved path is kept because the tab's path is
    // compared with it after the repository has been created.
    const TempDir plain;
    const QString folder = QDir(QString::fromStdString(plain.path())).canonicalPath();
    panel->setDirectory(folder);
    panel->selectFile(folder);
    QMetaObject::invokeMethod(panel, "accept");
    OpenRepositoryAlertController* alert = nullptr;
    // The alert comes up some time after the panel is accepted, so each try searches the window's
    // children again and also requires the alert to be visible. The assignment inside the
    // condition leaves the pointer set for the steps below.
    ASSERT_TRUE(waitFor([&] { return (alert = window->findChild<OpenRepositoryAlertController*>()) && alert->isVisible(); }));
    QPushButton* initialize = nullptr;
    for (auto* button : alert->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Initialize Repository"))
            initialize = button;
    ASSERT_TRUE(initialize);
    QTest::mouseClick(initialize, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return tabPaths(window).contains(folder); }));
    // Asks Git itself, so the test does not rest on the tab alone: a tab on a folder that was
    // never initialised would fail here.
    EXPECT_EQ(TestRepo::at(plain.path()).git({"rev-parse", "--is-inside-work-tree"}), "true\n");
}

} // namespace

namespace {

TEST_F(MenusAndActionsTest, AScreenReaderFindsEveryControlOfTheMainWindowNamed)
{
    giveTabsCommitView();
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(unnamedControls(window).join(", ").toStdString(), "");
    // The controls are walked a second time with the commit view shown, since the first walk was
    // made before it was opened.
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    ASSERT_TRUE(waitFor([&] { return !tab->repositoryController()->isCommitViewHidden(); }));
    EXPECT_EQ(unnamedControls(window).join(", ").toStdString(), "") << "the commit view";
}

} // namespace

// The sidebar's Stashes menu shows Ctrl+Shift+H beside Save Stash…: with the keys in the sidebar
// and no menu open, that key opens the stash sheet, and Return there stashes.
TEST_F(MenusAndActionsTest, TheSaveStashKeyTheSidebarMenuShowsWorksWithTheMenuClosed)
{
    TestRepo repo;
    repo.commitFile("f.txt", "1\n", "first");
    // An uncommitted change is needed, because Git creates no stash when there is nothing to save.
    repo.write("f.txt", "2\n");
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    QWidget* sidebar = tab->sidebar()->outlineView();
    sidebar->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sidebar; }));

    QTest::keyClick(sidebar, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    CreateStashController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = tab->mainWindow()->findChild<CreateStashController*>()) && sheet->isVisible(); }));
    QTest::keyClicks(sheet->stashMessageTextField, "by key");
    QTest::keyClick(sheet->stashMessageTextField, Qt::Key_Return);
    // Git puts the branch in front of a stash message, so "by key" on main is listed as "On main:
    // by key". Comparing the whole output also shows that exactly one stash was made.
    EXPECT_TRUE(waitFor([&] { return repo.git({"stash", "list", "--format=%s"}) == "On main: by key\n"; }))
        << repo.git({"stash", "list"});
}

TEST_F(MenusAndActionsTest, AWebsiteWithoutABrowserSaysSo)
{
    // With a handler for https present, the item would start a real browser and no alert would
    // come, so the test applies only to machines without one.
    if (DesktopApplications::defaultHandlerFor(QStringLiteral("https")))
        GTEST_SKIP() << "a web browser is installed here";
    TestRepo repo;
    repo.commitFile("f.txt", "1\n", "first");
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    QMenu* help = barMenu(window, QStringLiteral("&Help"));
    ASSERT_TRUE(help);
    const QList<QAction*> items = help->actions();
    const auto website = std::find_if(items.begin(), items.end(),
                                      [](QAction* item) { return item->text() == QStringLiteral("Krel Website"); });
    ASSERT_NE(website, items.end());

    // Set up before the item is triggered, so the error logged on the way to the alert is
    // captured. Exactly one is expected: the failure must be neither silent nor reported twice.
    LogCapture log(LogLevel::Error);
    (*website)->trigger();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = window->findChild<QMessageBox*>("openUrlAlert")) && alert->isVisible(); }));
    EXPECT_EQ(alert->text(), "Cannot open the page");
    EXPECT_EQ(alert->informativeText(), "No web browser is installed.\n" + Consts::websiteUrl().toString());
    EXPECT_EQ(log.messages(LogLevel::Error).size(), 1);
    QTest::keyClick(alert, Qt::Key_Escape);
    // Waits until the alert is no longer a child of the window. A dialog that was only hidden
    // would still be found and would pile up with each failed attempt.
    EXPECT_TRUE(waitFor([&] { return !window->findChild<QMessageBox*>("openUrlAlert"); }));
}
