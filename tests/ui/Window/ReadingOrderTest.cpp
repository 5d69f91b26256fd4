// The keys follow the way a window is read: each view key lands on the same control wherever it
// is pressed from, and Tab and F6 go through the commit view's panes left to right and top to
// bottom, the file lists, the diff, then the message.

#include "WindowTestSupport.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include "CommitView/CommitController.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "Window/WindowActions.h"
#include "ui/AccessibleNames.h"
#include "ui/FocusReports.h"
#include "ui/GivenServices.h"

#include <QAccessible>
#include <QPushButton>
#include <QToolButton>

namespace krel::test {
namespace {

QString spokenName(const QWidget* widget)
{
    QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget)) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(nothing)");
}

class ReadingOrderTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        giveTabsCommitView();
    }

    // One commit, a modified file left unstaged and a new file staged.
    KrelWindowController* openWithChanges(TestRepo& repo)
    {
        repo.commit("first", {{"f.txt", "one\n"}, {"g.txt", "g\n"}});
        repo.write("f.txt", "one\nUNSTAGED\n");
        repo.write("s.txt", "staged\n");
        repo.git({"add", "s.txt"});
        return openShown(repo);
    }

    static QToolButton* toolbarButton(MainWindow* window, const QString& name)
    {
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->isVisible() && spokenName(button) == name)
                return button;
        return nullptr;
    }

    static CommitController* commitView(KrelWindowController* tab)
    {
        return qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    }
};

// Ctrl+1 to Ctrl+5, each pressed from the sidebar, from the toolbar and again where it left the
// keys: the same control has them each time.
TEST_F(ReadingOrderTest, EachViewKeyLandsOnTheSameControlFromEverywhere)
{
    TestRepo repo;
    KrelWindowController* tab = openWithChanges(repo);
    MainWindow* window = tab->mainWindow();
    SidebarOutlineView* sidebar = tab->sidebar()->outlineView();
    QToolButton* quickLaunch = toolbarButton(window, QStringLiteral("Quick Launch"));
    ASSERT_TRUE(quickLaunch);
    const struct {
        Qt::Key key;
        const char* lands;
    } keys[] = {{Qt::Key_1, "Unstaged"}, {Qt::Key_2, "Commits"}, {Qt::Key_3, nullptr}, {Qt::Key_4, nullptr}, {Qt::Key_5, nullptr},
                {Qt::Key_1, "Unstaged"}};
    FocusReports reports;
    for (const auto& [key, lands] : keys) {
        QWidget* first = nullptr;
        for (QWidget* start : std::initializer_list<QWidget*>{sidebar, quickLaunch, nullptr, nullptr}) {
            if (start)
                start->setFocus(Qt::TabFocusReason);
            const QString from = describeWidget(QApplication::focusWidget());
            reports.clear();
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            QWidget* landed = QApplication::focusWidget();
            ASSERT_TRUE(landed);
            EXPECT_TRUE(landed->isVisible()) << describeWidget(landed).toStdString();
            // Heard where they land, and nowhere on the way.
            EXPECT_EQ(reports.otherThan(landed).toStdString(), "") << "Ctrl+" << char(key) << " from " << from.toStdString();
            if (!first)
                first = landed;
            EXPECT_EQ(landed, first) << "Ctrl+" << char(key) << " from " << from.toStdString() << " landed on "
                                     << describeWidget(landed).toStdString() << ", before on " << describeWidget(first).toStdString();
        }
        EXPECT_FALSE(spokenName(first).isEmpty()) << "Ctrl+" << char(key);
        if (lands) {
            EXPECT_EQ(spokenName(first).toStdString(), lands) << "Ctrl+" << char(key);
        }
    }
}

// Tab goes round the commit view as it is read, the diff showing the chosen file all the way;
// F6 goes from pane to pane the same way, and from the toolbar to the first pane.
TEST_F(ReadingOrderTest, TabAndF6FollowTheCommitViewsPanes)
{
    TestRepo repo;
    KrelWindowController* tab = openWithChanges(repo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    CommitController* view = commitView(tab);
    ASSERT_TRUE(view);
    ChangedFileOutlineView* unstaged = view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == unstaged && unstaged->currentIndex().isValid(); }));
    const auto diffShown = [&] {
        QString text;
        if (CommitTextDiffViewSubview* shown = view->commitDiffView()->commitTextDiff())
            for (CommitDiffTextView* part : shown->commitTextViews())
                text += part->text();
        return text;
    };
    ASSERT_TRUE(waitFor([&] { return diffShown().contains(QStringLiteral("UNSTAGED")); }));
    // A message, so that Commit takes the keys too; Ctrl+1 brings them back to the list.
    view->messageTextView()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(view->messageTextView(), "A message");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), unstaged);
    // Which pane a control is in, as read left to right and top to bottom.
    const QList<QWidget*> panes{view->stageFileViewController(), view->commitDiffView(), view->messageTextView()->parentWidget()};
    const auto paneOf = [&](const QWidget* widget) {
        for (int i = 0; i < panes.size(); ++i)
            if (widget && (panes[i] == widget || panes[i]->isAncestorOf(widget)))
                return i;
        return -1;
    };

    QStringList said;
    std::vector<int> order;
    for (int press = 0; press < 30; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        said << spokenName(focus);
        if (focus == unstaged)
            break;
        order.push_back(paneOf(focus));
        EXPECT_TRUE(diffShown().contains(QStringLiteral("UNSTAGED"))) << "after " << said.join(u", ").toStdString();
    }
    const std::string walk = said.join(u", ").toStdString();
    ASSERT_EQ(QApplication::focusWidget(), unstaged) << walk;
    EXPECT_EQ(said.value(0).toStdString(), "Staged") << walk;
    // The panes in their order, then round to the controls above the unstaged list.
    const auto wrap = std::is_sorted_until(order.begin(), order.end());
    EXPECT_TRUE(std::find(order.begin(), order.end(), 1) != order.end()) << "the diff is never reached: " << walk;
    EXPECT_TRUE(wrap != order.end() && *std::prev(wrap) == 2 && *wrap == 0 && std::all_of(wrap, order.end(), [](int pane) { return pane == 0; }))
        << walk;
    EXPECT_EQ(said.value(int(wrap - order.begin())).toStdString(), "Stage All") << walk;
    EXPECT_TRUE(said.value(int(wrap - order.begin()) - 1).startsWith(QStringLiteral("Commit"))) << walk;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(spokenName(QApplication::focusWidget()), said.value(said.size() - 2)) << walk;

    // Return in the staged list, tabbed into, takes its file out of the index, not the unstaged one in.
    unstaged->setFocus(Qt::TabFocusReason);
    QTest::keyClick(unstaged, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.git({"status", "--porcelain"}) == " M f.txt\n?? s.txt\n"; })) << repo.git({"status", "--porcelain"});
    // The file went with its selection: the diff is empty and no pane of its own until a file is
    // chosen again, once the tab has caught up with git.
    ASSERT_TRUE(TabTest::waitForJobs(tab->repositoryController()));
    const QModelIndex first = unstaged->model()->index(0, 0);
    QTest::mouseClick(unstaged->viewport(), Qt::LeftButton, {}, unstaged->visualRect(first).center());
    ASSERT_TRUE(waitFor([&] { return diffShown().contains(QStringLiteral("UNSTAGED")); })) << diffShown().toStdString();

    // F6 from the sidebar, and from the toolbar, which comes before every pane.
    QStringList panesSaid;
    tab->sidebar()->outlineView()->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        panesSaid << QString::number(paneOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(panesSaid.join(u' ').toStdString(), "0 1 2 -1");
    EXPECT_EQ(QApplication::focusWidget(), tab->sidebar()->outlineView());
    QToolButton* quickLaunch = toolbarButton(tab->mainWindow(), QStringLiteral("Quick Launch"));
    ASSERT_TRUE(quickLaunch);
    quickLaunch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(quickLaunch, Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), tab->sidebar()->outlineView()) << describeWidget(QApplication::focusWidget()).toStdString();
}

} // namespace
} // namespace krel::test
