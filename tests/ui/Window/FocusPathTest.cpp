// Where the keys go as a step ends: straight to where the work goes on, never through a control
// that is hidden, disabled or has nothing to do with the step, and only that control reads as
// focused. Each step is taken by keys on the shown window.

#include "WindowTestSupport.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "CommitView/CommitController.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/SidebarController.h"
#include "ui/FocusPath.h"
#include "ui/GivenServices.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace krel::test {
namespace {

const char* const tenRows = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n";
const char* const changedRows = "one\nTWO\nthree\nfour\nfive\nsix\nseven\neight\nnine\nTEN\n";

class FocusPathTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        giveTabsCommitView();
        repo.commit("base", {{"f.txt", tenRows}});
        repo.write("f.txt", changedRows);
        other.commit("other", {{"g.txt", "1\n"}});
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Tab until the keys are on `target`; false after a round without.
    static bool tabTo(const std::function<bool(QWidget*)>& target)
    {
        for (int presses = 0; presses < 40; ++presses) {
            if (QApplication::focusWidget() && target(QApplication::focusWidget()))
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }

    // After the step, the keys landed on `destination` alone, and the window reads no more than one
    // row or cell as focused.
    static testing::AssertionResult straightTo(const FocusPath& path, QWidget* destination)
    {
        if (!waitFor([&] { return QApplication::focusWidget() == destination; }))
            return testing::AssertionFailure() << "the keys are on " << describeWidget(QApplication::focusWidget()).toStdString()
                                               << " after " << path.landings().toStdString();
        const QString expected = FocusPath::said(destination);
        if (path.landings() != expected && !path.landings().isEmpty())
            return testing::AssertionFailure() << "the keys went " << path.landings().toStdString();
        const QStringList focused = focusedItemsInTree(destination->window());
        if (focused.size() > 1)
            return testing::AssertionFailure() << "read as focused: " << focused.join(", ").toStdString();
        return testing::AssertionSuccess();
    }

    // The commit view's diff of f.txt with the keys on it, the caret on "TWO"; null unless so.
    CommitDiffTextView* diffOnTwo(KrelWindowController* tab)
    {
        press(Qt::Key_1, Qt::ControlModifier);
        auto* commitView = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
        if (!commitView || !waitFor([&] {
                CommitTextDiffViewSubview* shown = commitView->commitDiffView()->commitTextDiff();
                return shown && !shown->commitTextViews().empty() && shown->commitTextViews().back()->text().contains(u"TWO");
            }))
            return nullptr;
        if (!tabTo([](QWidget* focus) { return qobject_cast<CommitDiffTextView*>(focus) != nullptr; }))
            return nullptr;
        auto* diff = qobject_cast<CommitDiffTextView*>(QApplication::focusWidget());
        for (int down = 0; down < 12 && !caretLine(diff).contains(u"TWO"); ++down)
            press(Qt::Key_Down);
        return caretLine(diff).contains(u"TWO") ? diff : nullptr;
    }

    // The line of the caret, as a reader reads it.
    static QString caretLine(QWidget* view)
    {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    }

    TestRepo repo;
    TestRepo other;
};

// A sheet left by Escape or Return gives the keys back to the commits, not through its own
// controls as they are disabled and go.
TEST_F(FocusPathTest, ASheetLeftByEscapeOrReturnGivesTheKeysStraightBack)
{
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    FocusPath path;

    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Return");
        press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        CreateBranchWindowController* sheet = nullptr;
        ASSERT_TRUE(waitFor([&] { return (sheet = tab->mainWindow()->findChild<CreateBranchWindowController*>()) && sheet->isVisible(); }));
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->branchNameTextField.data(); }));
        QTest::keyClicks(QApplication::focusWidget(), "made");
        path.clear();
        press(key);
        EXPECT_TRUE(straightTo(path, table));
    }
    EXPECT_NE(repo.git({"branch", "--list", "made"}), "");
}

// Ctrl+Page Down and Up: the keys go from one tab's commits to the other's and back, not through
// the toolbar's Quick Launch or the sidebar on the way.
TEST_F(FocusPathTest, ATabSwitchGivesTheKeysStraightToTheTabShown)
{
    KrelWindowController* tab = openShown(repo);
    KrelWindowController* second = open(other.path(), tab->gitModule());
    tab->mainWindow()->selectWindow(tab);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == tab->repositoryController()->tableView(); }));
    FocusPath path;

    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(straightTo(path, second->repositoryController()->tableView()));
    path.clear();
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(straightTo(path, tab->repositoryController()->tableView()));
}

// Staging a line, a discard alert cancelled, a commit: the keys stay on the diff at the caret's
// line, come back there from the alert, and go from the commit button to the changes left.
TEST_F(FocusPathTest, StagingCancellingADiscardAndCommittingKeepTheKeysWhereTheWorkIs)
{
    KrelWindowController* tab = openShown(repo);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == tab->repositoryController()->tableView(); }));
    CommitDiffTextView* diff = diffOnTwo(tab);
    ASSERT_TRUE(diff);
    FocusPath path;

    SCOPED_TRACE("staging the line");
    const QString before = diff->text();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}).find("TWO") != std::string::npos; })) << repo.git({"diff", "--cached"});
    ASSERT_TRUE(waitFor([&] { return !diff || diff->text() != before; }));
    diff = qobject_cast<CommitDiffTextView*>(QApplication::focusWidget());
    ASSERT_TRUE(diff) << describeWidget(QApplication::focusWidget()).toStdString() << " after " << path.landings().toStdString();
    EXPECT_TRUE(straightTo(path, diff));

    SCOPED_TRACE("a discard alert cancelled");
    for (int down = 0; down < 12 && !caretLine(diff).contains(u"TEN"); ++down)
        press(Qt::Key_Down);
    const QString chosen = caretLine(diff);
    ASSERT_TRUE(chosen.contains(u"TEN")) << chosen.toStdString();
    press(Qt::Key_Delete);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = tab->window()->findChild<QMessageBox*>("discardLinesAlert")) && alert->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() && alert->isAncestorOf(QApplication::focusWidget()); }))
        << describeWidget(QApplication::focusWidget()).toStdString();
    path.clear();
    press(Qt::Key_Escape);
    EXPECT_TRUE(straightTo(path, diff));
    EXPECT_EQ(caretLine(diff).toStdString(), chosen.toStdString());
    EXPECT_NE(repo.git({"diff"}).find("TEN"), std::string::npos);

    SCOPED_TRACE("a commit");
    auto* commitView = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    ASSERT_TRUE(tabTo([&](QWidget* focus) { return focus == commitView->messageTextView(); }));
    QTest::keyClicks(QApplication::focusWidget(), "a commit");
    ASSERT_TRUE(waitFor([&] { return commitView->commitButton()->isEnabled(); }));
    ASSERT_TRUE(tabTo([&](QWidget* focus) { return focus == commitView->commitButton(); }));
    path.clear();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"log", "-1", "--format=%s"}) == "a commit\n"; }));
    EXPECT_TRUE(straightTo(path, commitView->stageFileViewController()->unstagedFileListView()->fileListController().outlineView()));
}

// A step that hides the control with the keys and gives them no place: the next key goes to the
// commits, the tab's main list, and moves it, instead of landing nowhere.
TEST_F(FocusPathTest, AKeyAfterAStepThatPlacedTheKeysNowhereGoesToTheCommits)
{
    repo.commit("next", {{"g.txt", "1\n"}});
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    QLineEdit* filter = sidebarFilterField(tab);
    ASSERT_TRUE(filter);
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), filter);
    const int row = table->currentIndex().row();
    FocusPath path;
    filter->hide();
    EXPECT_EQ(QApplication::focusWidget(), nullptr) << path.landings().toStdString();
    QTest::keyClick(tab->mainWindow(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), table) << path.landings().toStdString();
    EXPECT_EQ(table->currentIndex().row(), row + 1);
    EXPECT_EQ(path.landings(), FocusPath::said(table));
}

// A sheet over the window: a menu of the window opened through the accessibility tree (nothing
// else can) closes at once, and the keys typed next still reach the sheet.
TEST_F(FocusPathTest, AMenuOfTheWindowBeneathASheetLeavesTheKeysToTheSheet)
{
    KrelWindowController* tab = openShown(repo);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == tab->repositoryController()->tableView(); }));
    press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    CreateBranchWindowController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = tab->mainWindow()->findChild<CreateBranchWindowController*>()) && sheet->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->branchNameTextField.data(); }));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tab->mainWindow()->menuBar());
    ASSERT_TRUE(bar && bar->childCount() > 0);
    QAccessibleInterface* first = bar->child(0);
    ASSERT_TRUE(first && first->actionInterface());
    first->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(waitFor([] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->branchNameTextField.data(); }))
        << FocusPath::said(QApplication::focusWidget()).toStdString();
    QTest::keyClicks(nullptr, QStringLiteral("named"));
    EXPECT_EQ(sheet->branchNameTextField->text(), QStringLiteral("named"));
    QTest::keyClick(sheet, Qt::Key_Escape);
}

} // namespace
} // namespace krel::test
