// A linked worktree whose folder was deleted outside stays listed until git prunes it.

#include "ContextMenusTestSupport.h"

#include "Commands/Worktree/AddWorktreeController.h"
#include "Sheets/ErrorWindowController.h"
#include "Window/MainWindow.h"
#include "support/LogCapture.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <filesystem>

namespace krel::test {

// Deletes a linked worktree's folder behind git's back and follows what the sidebar, the
// add-worktree sheet and the worktree's own tab make of it. Each test builds its own repository in
// a temporary folder and runs the commands for real. Results are read both from git's worktree
// list and from the windows, which catch up later and are therefore polled. One test prunes a
// plain entry, one a locked entry that has to stay, and one watches a tab that was already open.
TEST_F(ContextMenusTest, AWorktreeWithoutFolderIsShownItsBranchIsNotOfferedAndPruneForgetsIt)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    // Only the folder goes. Git's record of the worktree lives in the main repository and
    // survives, which is what makes it prunable.
    std::filesystem::remove_all(parent.file("wt"));
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    QMenu* menu = openSidebarMenu(sidebar, {"Worktrees > app > wt (folder missing)"});
    ASSERT_TRUE(menu);
    // The whole menu is compared, so an item that needs the folder would fail here.
    EXPECT_EQ(menuRows(menu), QStringList{"Prune Worktrees"});
    menu->hide();

    menu = openSidebarMenu(sidebar, {"Worktrees"});
    ASSERT_TRUE(menu);
    choose(menu, {"Add Worktree…"});
    AddWorktreeController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = tabOf(sidebar->repositoryController())->findChild<AddWorktreeController*>()); }));
    // The branch stays listed together with the worktree that holds it; only choosing it is ruled
    // out.
    const int topic = sheet->branchesPopUpButton->findText("topic ← wt");
    ASSERT_GE(topic, 0);
    // QComboBox has no query for a single entry's enabled state, so it is read from the model's
    // item.
    EXPECT_FALSE(qobject_cast<QStandardItemModel*>(sheet->branchesPopUpButton->model())->item(topic)->isEnabled());
    sheet->cancelButton->click();

    menu = openSidebarMenu(sidebar, {"Worktrees > app > wt (folder missing)"});
    ASSERT_TRUE(menu);
    choose(menu, {"Prune Worktrees"});
    // The main worktree is always listed, so one line left means the linked one is forgotten.
    ASSERT_TRUE(waitFor([&] { return repo.lines({"worktree", "list"}).size() == 1; }));
    EXPECT_TRUE(waitFor([&] { return !SidebarTest::sidebarRow(sidebar, "Worktrees > app > wt (folder missing)"); }));
}

TEST_F(ContextMenusTest, PruningALockedWorktreeWithoutFolderSaysWhyItStays)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    // Git's prune passes over locked worktrees, so here the entry must outlive the command and the
    // user must be told why.
    repo.git({"worktree", "lock", "--reason", "on a removable disk", parent.file("wt")});
    std::filesystem::remove_all(parent.file("wt"));
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    QMenu* menu = openSidebarMenu(sidebar, {"Worktrees > app > wt (folder missing)"});
    ASSERT_TRUE(menu);
    choose(menu, {"Prune Worktrees"});
    ErrorWindowController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (sheet = tabOf(sidebar->repositoryController())->findChild<ErrorWindowController*>());
    }));
    const QString text = sheet->errorTextView()->toPlainText();
    EXPECT_TRUE(text.contains(QString::fromStdString("'" + parent.file("wt") + "' is locked"))) << text.toStdString();
    EXPECT_TRUE(text.contains("on a removable disk")) << text.toStdString();
    const std::string listed = repo.git({"worktree", "list", "--porcelain"});
    // In porcelain output the HEAD line follows the worktree line, so matching up to it pins the
    // whole path and not just a prefix.
    EXPECT_NE(listed.find("worktree " + parent.file("wt") + "\nHEAD"), std::string::npos);
    EXPECT_NE(listed.find("locked on a removable disk"), std::string::npos);
}

// The tab of a worktree whose folder went: choosing it says so once, in words, and marks it.
TEST_F(ContextMenusTest, ThePrunedWorktreesTabSaysItsFolderIsGoneOnceAndIsMarked)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    // The tab is opened while the folder still exists; the folder goes only afterwards.
    RepositoryController* worktree = openTab(TestRepo::at(parent.file("wt")));
    ASSERT_TRUE(worktree);
    KrelWindowController* worktreeTab = tabOf(worktree);
    std::filesystem::remove_all(parent.file("wt"));
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    choose(openSidebarMenu(sidebar, {"Worktrees > app > wt (folder missing)"}), {"Prune Worktrees"});
    ASSERT_TRUE(waitFor([&] { return repo.lines({"worktree", "list"}).size() == 1; }));

    // Capturing starts after the prune, so only errors logged during the visits below are counted.
    LogCapture log(LogLevel::Error);
    QTabBar* tabs = worktreeTab->mainWindow()->tabWidget()->tabBar();
    // Clicks the tab bar as a user would. The index is looked up on each call, as the click
    // position depends on it.
    const auto chooseTab = [tabs](KrelWindowController* tab) {
        const int index = qobject_cast<QTabWidget*>(tabs->parentWidget())->indexOf(tab);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    };
    const QString gone = QString::fromStdString("The folder '" + parent.file("wt") +
                                                "' does not exist: it was deleted, moved or renamed.");
    // Three visits, each left again for the other tab, so a message repeated on every visit would
    // show up as three sheets or three log lines.
    for (int visit = 0; visit < 3; ++visit) {
        chooseTab(worktreeTab);
        // Offscreen windows are never activated: the activation a desktop sends is sent here.
        worktreeTab->windowDidBecomeMain();
        ASSERT_TRUE(waitFor([&] { return !worktree->isEnabled(); }));
        ASSERT_TRUE(waitForRefresh(worktree));
        chooseTab(tabOf(sidebar->repositoryController()));
        ASSERT_TRUE(waitForRefresh(sidebar->repositoryController()));
    }
    // Searches all children of the tab, so sheets left by any of the visits are counted.
    const auto sheets = worktreeTab->findChildren<ErrorWindowController*>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.front()->errorTextView()->toPlainText(), gone);
    const QString title = tabs->tabText(worktreeTab->mainWindow()->tabWidget()->indexOf(worktreeTab));
    EXPECT_TRUE(title.endsWith("(folder missing)")) << title.toStdString();
    // What needs the folder is disabled on its tab, and only there.
    QPointer<ErrorWindowController> said = sheets.front();
    // The sheet has to be gone before the last check, which expects that no sheet is visible on
    // this tab.
    QTest::keyClick(said, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !said; }));
    MainWindow* window = worktreeTab->mainWindow();
    // The toolbar's buttons by the names a screen reader reads.
    const auto enabled = [window](const char* name) {
        for (auto* button : window->findChildren<QToolButton*>())
            if (button->accessibleName() == QLatin1String(name))
                return button->isEnabled();
        // A misspelt or missing button fails the test instead of passing as disabled.
        ADD_FAILURE() << "no button " << name;
        return false;
    };
    // Both tabs share one window with its toolbar and actions, so the enabled state has to change
    // with the chosen tab.
    for (KrelWindowController* tab : {worktreeTab, tabOf(sidebar->repositoryController())}) {
        chooseTab(tab);
        // Hides the outer message of the same name inside this loop; after the loop, gone is the
        // text again.
        const bool gone = tab == worktreeTab;
        for (const char* name : {"Fetch", "Pull", "Push", "Stash", "Branch"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(waitFor([&] { return enabled(name) == !gone; }));
        }
        for (const char* name : {"showFetchSheet", "showPullSheet", "showPushSheet"})
            EXPECT_EQ(window->windowAction(QString::fromLatin1(name))->isEnabled(), !gone) << name;
        EXPECT_EQ(window->windowAction(QStringLiteral("bisectStart"))->isEnabled(), !gone);
    }
    chooseTab(worktreeTab);
    // A click on a disabled button must start nothing. Processing the events gives a wrongly
    // opened sheet the chance to appear before the check.
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("showFetchSheet")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(worktreeTab->visibleSheet());
    // Once by the refresh, however often the tab is chosen; the sheet logs what it shows.
    qsizetype refreshLines = 0;
    // Each comparison adds 0 or 1. Lines from ErrorWindowController's source are left out, because
    // the sheet logs the same text once more.
    for (const LogCapture::Line& line : log.lines())
        refreshLines += line.message == gone && !line.file.contains("ErrorWindowController");
    EXPECT_EQ(refreshLines, 1) << log.messages().join('\n').toStdString();
}

} // namespace krel::test
