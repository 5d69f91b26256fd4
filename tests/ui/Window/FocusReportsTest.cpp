// What a screen reader hears of the focus: every report that a control is focused comes from the
// control with the keys, in the active window, and wherever the keys land after a step, the
// control they land on is reported.

#include "WindowTestSupport.h"

#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "Sheets/ErrorWindowController.h"
#include "Sheets/KrelSheetController.h"
#include "Window/AppDelegate.h"
#include "Window/WindowActions.h"
#include "ui/AccessibleNames.h"
#include "ui/FocusReports.h"
#include "ui/GivenServices.h"

#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace krel::test {
namespace {

// Whether a shown row or control under `root` is read as starting with `text`.
bool reads(QAccessibleInterface* node, const QString& text, int depth = 0)
{
    if (!node || node->state().invisible || depth > 40)
        return false;
    if (node->text(QAccessible::Name).startsWith(text))
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (reads(node->child(i), text, depth + 1))
            return true;
    return false;
}

bool reads(QWidget* root, const QString& text)
{
    return reads(QAccessible::queryAccessibleInterface(root), text);
}

class FocusReportsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        giveTabsCommitView();
        first.commit("first's commit", {{"f.txt", "1\n"}});
        second.commit("second's commit", {{"g.txt", "1\n"}});
    }

    TestRepo first;
    TestRepo second;

    // The keys are on a shown control of `area`, in the active window, and a reader was told.
    static testing::AssertionResult keysHeardIn(const FocusReports& reports, const QWidget* area)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!waitFor([&] { return QApplication::focusWidget() && area->isAncestorOf(QApplication::focusWidget()); }, 10000))
            return testing::AssertionFailure() << "the keys are on " << describeWidget(QApplication::focusWidget()).toStdString();
        focus = QApplication::focusWidget();
        if (!focus->isVisible() || focus->window() != QApplication::activeWindow())
            return testing::AssertionFailure() << describeWidget(focus).toStdString() << " is hidden or not in the active window";
        if (!waitFor([&] { return reports.reported(QApplication::focusWidget()); }, 10000))
            return testing::AssertionFailure() << "no report of " << describeWidget(focus).toStdString();
        return testing::AssertionSuccess();
    }
};

// Ctrl+W on the tab with the keys: they go to the tab shown next, where its work goes on, and the
// reader hears it; not to the toolbar's first button.
TEST_F(FocusReportsTest, ClosingTheTabWithTheKeysGivesThemToTheTabShown)
{
    KrelWindowController* tab = openShown(first);
    KrelWindowController* added = open(second.path(), tab->gitModule());
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == added->repositoryController()->tableView(); }));
    FocusReports reports;

    // The key File › Close Tab shows.
    QAction* close = nullptr;
    for (QAction* action : tab->mainWindow()->findChildren<QAction*>())
        if (action->text() == QLatin1String("Close Tab") && !action->shortcut().isEmpty())
            close = action;
    ASSERT_TRUE(close);
    QTest::keySequence(QApplication::focusWidget(), close->shortcut());
    ASSERT_TRUE(waitFor([&] { return tab->mainWindow()->tabWindows().size() == 1; }))
        << tab->mainWindow()->tabWindows().size() << " tabs, keys on " << describeWidget(QApplication::focusWidget()).toStdString()
        << " active " << describeWidget(QApplication::activeWindow()).toStdString();
    EXPECT_TRUE(keysHeardIn(reports, tab->repositoryController()->tableView()));
    EXPECT_EQ(reports.untrue().toStdString(), "");
}

// File › Open…, the folder typed and Return: the repository's tab has the keys, its window is
// the active one, and a reader hears where the keys are.
TEST_F(FocusReportsTest, AFolderTypedInTheOpenPanelGivesTheKeysToItsTab)
{
    KrelWindowController* tab = openShown(first);
    FocusReports reports;

    tab->mainWindow()->actions()->action(QStringLiteral("openRepository"))->trigger();
    auto* panel = waitForNewWindow<QFileDialog>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    // Typed as a user does: the completion list opens on the way.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(second.path()) + u'/');
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Return);
    KrelWindowController* opened = nullptr;
    ASSERT_TRUE(waitFor([&] { return (opened = tabShowing(second.path())) != nullptr; }));
    EXPECT_TRUE(keysHeardIn(reports, opened));
    EXPECT_EQ(QApplication::activeWindow(), opened->mainWindow());
    EXPECT_EQ(reports.untrue().toStdString(), "");
}

// The desktop gives the keys to another window while a pop-up is open (as when the Open panel
// closes with its completion list showing): Qt ignores it then. Once the pop-up has gone, that
// window is the active one, and its control with the keys is heard.
TEST_F(FocusReportsTest, AWindowGivenTheKeysUnderAPopUpIsActiveOnceItCloses)
{
    KrelWindowController* behind = openShown(first);
    KrelWindowController* front = openShown(second);
    front->mainWindow()->moveTabToNewWindow(front);
    ASSERT_TRUE(waitFor([&] { return front->mainWindow() && front->mainWindow() != behind->mainWindow() && front->isVisible(); }));
    behind->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(behind->mainWindow()));
    FocusReports reports;

    QMenu popUp(behind->mainWindow());
    popUp.addAction(QStringLiteral("Item"));
    popUp.popup(behind->mainWindow()->geometry().center());
    ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == &popUp; }));
    front->mainWindow()->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == front->mainWindow()->windowHandle(); }));
    QTest::keyClick(&popUp, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == front->mainWindow(); }))
        << describeWidget(QApplication::activeWindow()).toStdString();
    EXPECT_TRUE(keysHeardIn(reports, front));
    EXPECT_EQ(reports.untrue().toStdString(), "");
}

// File › New Window the moment a sheet closes: the new window keeps the keys; the window beneath
// the sheet does not take them back once the new one has asked for them.
TEST_F(FocusReportsTest, AWindowOpenedAsASheetClosesKeepsTheKeys)
{
    MainWindow* beneath = openShown(first)->mainWindow();
    beneath->actions()->action(QStringLiteral("showCloneSheet"))->trigger();
    KrelSheetController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = beneath->findChild<KrelSheetController*>()) && sheet->isActiveWindow(); }));
    QAction* newWindow = nullptr;
    for (QAction* action : beneath->findChildren<QAction*>())
        if (action->text() == QLatin1String("New Window"))
            newWindow = action;
    ASSERT_TRUE(newWindow);
    const std::vector<MainWindow*> before = mainWindows();

    // Both before the event loop turns, as when the desktop is slow to tell who has the keys.
    QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet, Qt::Key_Escape);
    newWindow->trigger();
    MainWindow* opened = nullptr;
    for (MainWindow* shown : mainWindows())
        if (std::ranges::find(before, shown) == before.end())
            opened = shown;
    ASSERT_TRUE(opened);
    EXPECT_TRUE(QTest::qWaitForWindowActive(opened)) << describeWidget(QApplication::activeWindow()).toStdString();
}

// A jump is heard by the commit it lands on: the find bar's Return keeps the keys in the field
// and reads the match; Return on a sidebar branch gives the list the keys on its commit, and a
// reader hears that commit, not "Commits table".
TEST_F(FocusReportsTest, AJumpIsHeardByTheCommitItLandsOn)
{
    TestRepo repo;
    repo.commit("base work", {{"a.txt", "1\n"}});
    repo.branch("topic");
    repo.commit("later work", {{"a.txt", "2\n"}});
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));

    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "work");
    const auto fieldSays = [&] { return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description); };
    ASSERT_TRUE(waitFor([&] { return fieldSays().contains(QStringLiteral("later work")); })) << fieldSays().toStdString();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return fieldSays().contains(QStringLiteral("base work")); })) << fieldSays().toStdString();
    QTest::keyClick(field, Qt::Key_Escape);

    SidebarOutlineView* outline = tab->sidebar()->outlineView();
    outline->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return outline->hasFocus(); }));
    const auto current = [&] { return outline->currentIndex().data(Qt::AccessibleTextRole).toString(); };
    for (int press = 0; press < 20 && current() != QLatin1String("topic"); ++press)
        QTest::keyClick(outline, Qt::Key_Down);
    ASSERT_EQ(current(), "topic");
    table->selectRowsAndScroll({0});
    FocusReports reports;
    QTest::keyClick(outline, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    EXPECT_TRUE(waitFor([&] { return reports.reportedSaying(table, QStringLiteral("base work")); }))
        << reports.otherThan(nullptr).toStdString();
    EXPECT_EQ(reports.untrue().toStdString(), "");
}

// Coming back to the window reads the commit the keys are on and leaves the list scrolled where
// the user left it.
TEST_F(FocusReportsTest, ComingBackToTheWindowKeepsTheListWhereItWasScrolled)
{
    TestRepo repo;
    for (int i = 0; i < 80; ++i)
        repo.commitFile("a.txt", std::to_string(i) + "\n", "work " + std::to_string(i));
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table && table->currentIndex().isValid(); }));
    QScrollBar* scrollBar = table->verticalScrollBar();
    ASSERT_GT(scrollBar->maximum(), 0);
    scrollBar->setValue(scrollBar->maximum());

    FocusReports reports;
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    tab->mainWindow()->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    EXPECT_TRUE(waitFor([&] { return reports.reportedSaying(table, QStringLiteral("work 79")); }))
        << reports.otherThan(nullptr).toStdString();
    EXPECT_EQ(scrollBar->value(), scrollBar->maximum());
}

// A list whose current row changes while the keys are elsewhere says nothing: the hidden commit
// list after a refresh behind the commit view, the details' files after each step in the commit
// list. And an error window opening reports its own control, not the main window's.
TEST_F(FocusReportsTest, OnlyTheControlWithTheKeysIsReportedFocused)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    repo.commit("second", {{"b.txt", "1\n"}});
    repo.commit("third", {{"c.txt", "1\n"}});
    repo.git({"remote", "add", "origin", origin.path() + "-gone"});
    KrelWindowController* tab = openShown(repo);
    RepositoryController* repository = tab->repositoryController();
    FocusReports reports;

    SCOPED_TRACE("steps in the commit list, the details showing their files");
    tab->revisionDetails()->activateChangesTab();
    repository->tableView()->setFocus(Qt::TabFocusReason);
    reports.clear();
    for (int step = 0; step < 2; ++step) {
        QTest::keyClick(repository->tableView(), Qt::Key_Down);
        const QString file = step == 0 ? QStringLiteral("b.txt") : QStringLiteral("a.txt");
        EXPECT_TRUE(waitFor([&] { return reads(tab->revisionDetails(), file); })) << file.toStdString();
    }
    EXPECT_TRUE(keysHeardIn(reports, repository->tableView()));
    EXPECT_EQ(reports.untrue().toStdString(), "");

    SCOPED_TRACE("a refresh behind the commit view");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !repository->isCommitViewHidden(); }));
    repo.write("new.txt", "n\n");
    reports.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(waitFor([&] { return reads(repository->commitView(), QStringLiteral("new.txt")); }));
    EXPECT_EQ(reports.untrue().toStdString(), "");

    SCOPED_TRACE("an error window opening");
    reports.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    auto* error = waitForNewWindow<ErrorWindowController>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(keysHeardIn(reports, error));
    EXPECT_EQ(reports.untrue().toStdString(), "");
}

} // namespace
} // namespace krel::test
