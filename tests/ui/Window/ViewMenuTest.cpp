/*
 * Triggers the view commands of a main window, by action name or by key, and checks what the tab
 * then shows, where the keyboard focus lands and which settings are kept. The fixture's trigger
 * runs an action on the window holding the tab and waits for the refresh, so expectations can
 * follow directly. Tests that press keys bypass it and wait for focus and selection themselves.
 * The reflog test compares the listed rows with what git itself prints.
 */
#include "ui/RepositoryTab/TabTestSupport.h"

#include "CommitView/CommitController.h"
#include "ui/GivenServices.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/Repository/RepositorySettings.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>

#include <algorithm>
#include <set>

namespace krel::test {
namespace {

class ViewMenuTest : public TabTest {
protected:
    // Looks the action up by its name in the window that holds the controller's tab. A refresh
    // that does not arrive is reported with that name but does not stop the test.
    void trigger(RepositoryController* controller, const char* action)
    {
        tabOf(controller)->mainWindow()->actions()->action(QString::fromLatin1(action))->trigger();
        EXPECT_TRUE(waitForRefresh(controller)) << action;
    }
};

TEST_F(ViewMenuTest, TheViewItemsSwitchBetweenTheListItsDetailsTabsAndTheCommitView)
{
    giveTabsCommitView();
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    RevisionDetailsController* details = tabOf(controller)->revisionDetails();
    ASSERT_TRUE(details);

    trigger(controller, "showCommitView");
    EXPECT_FALSE(controller->isCommitViewHidden());
    EXPECT_TRUE(qobject_cast<CommitController*>(controller->commitView()));
    const struct {
        const char* action;
        RevisionDetailsController::Tab tab;
    } tabs[] = {{"showAllCommitsCommitChangesView", RevisionDetailsController::changesTab},
                {"showAllCommitsCommitFileTreeView", RevisionDetailsController::fileTreeTab},
                {"showAllCommitsCommitDetailsView", RevisionDetailsController::commitTab}};
    for (const auto& [action, tab] : tabs) {
        // Back to the commit view before every entry: after the first one it would already be
        // hidden, and the check below could not tell whether this action hid it.
        trigger(controller, "showCommitView");
        trigger(controller, action);
        EXPECT_TRUE(controller->isCommitViewHidden()) << action;
        EXPECT_EQ(details->activeTab(), tab) << action;
    }
    trigger(controller, "showCommitView");
    trigger(controller, "showAllCommitsView");
    EXPECT_TRUE(controller->isCommitViewHidden());
    EXPECT_FALSE(controller->contentSplitView()->isHidden());
}

TEST_F(ViewMenuTest, SwitchingViewsByKeyGivesTheKeysToTheListShownWithItsSelection)
{
    giveTabsCommitView();
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    repo.commitFile("a.txt", "1", "second");
    // One modified and one new file give the list two entries, so that the Down key has somewhere
    // to go.
    repo.write("a.txt", "changed");
    repo.write("b.txt", "new");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    auto* commitView = qobject_cast<CommitController*>(controller->commitView());
    ASSERT_TRUE(commitView);
    StageFileViewController* lists = commitView->stageFileViewController();
    ASSERT_TRUE(waitFor([&] { return lists->selectedItems().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return lists->isAncestorOf(QApplication::focusWidget()); }))
        << "the file list takes the keys";
    // Moves away from the selection the view made by itself, so that coming back later can tell a
    // restored choice from a fresh default.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return lists->selectedItems().size() == 1 && commitView->selectedFile(); }));
    const QString chosen = commitView->selectedFile()->path();

    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    RevisionTableView* table = controller->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; })) << "the revision list takes the keys";
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);

    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return lists->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_TRUE(commitView->selectedFile());
    EXPECT_EQ(commitView->selectedFile()->path(), chosen) << "the file-list selection comes back";

    // Asked again, the keys stay with the file list, where they landed the first time.
    QWidget* landed = QApplication::focusWidget();
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    // Checked without waiting, as the focus is expected to stay where it is rather than to arrive
    // somewhere.
    EXPECT_EQ(QApplication::focusWidget(), landed);
    EXPECT_EQ(commitView->selectedFile()->path(), chosen);
}

TEST_F(ViewMenuTest, TheReflogItemListsIgnoredFilesWhileTheCommitViewIsShown)
{
    giveTabsCommitView();
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    // One action with two meanings. With the revision list showing it turns on the reflog and
    // leaves ignored files alone; triggered again in the commit view it turns on ignored files,
    // and the reflog setting stays true instead of flipping back.
    trigger(controller, "toggleShowReflogInRevisionList");
    EXPECT_TRUE(controller->document()->showReflogInRevisionList);
    EXPECT_FALSE(controller->document()->showIgnoredFiles());

    trigger(controller, "showCommitView");
    trigger(controller, "toggleShowReflogInRevisionList");
    EXPECT_TRUE(controller->document()->showReflogInRevisionList);
    EXPECT_TRUE(controller->document()->showIgnoredFiles());
}

// Lost commits shown with a stash saved: every commit git lists from the reflogs once, the stash
// as its own row right above its base, and none of the stash's inner commits.
TEST_F(ViewMenuTest, TheReflogListShowsEachCommitOnceWithTheStashAboveItsBase)
{
    TestRepo repo;
    for (int i = 1; i <= 4; ++i)
        repo.commitFile("f.txt", std::to_string(i) + "\n", "c" + std::to_string(i));
    // Resetting one commit back takes c4 off the branch, so it is reachable through the reflog
    // alone. The stash is then made on top of c3, which is HEAD from here on.
    const std::string lost = repo.revParse("HEAD");
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    repo.write("f.txt", "work\n");
    repo.stash("work");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    trigger(controller, "toggleShowReflogInRevisionList");
    ASSERT_TRUE(controller->document()->showReflogInRevisionList);

    const auto graph = controller->revisionsDataSource().visualGraph();
    // The table must have as many rows as the graph, since the checks below read the graph in
    // place of the table.
    ASSERT_EQ(controller->tableView()->model()->rowCount(), graph->rowCount());
    std::vector<std::string> rows;
    for (int64_t row = 0; row < graph->rowCount(); ++row)
        rows.push_back(graph->sha(row).hexString().toStdString());
    // git lists the stash's index commit too; the stash row stands for it.
    std::set<std::string> expected;
    for (const std::string& line : repo.lines({"log", "--reflog", "--all", "--format=%H"}))
        expected.insert(line);
    // A stash is a merge commit whose second parent holds the index. With c1 to c4, the stash and
    // that index commit listed, removing the latter leaves five expected rows.
    expected.erase(repo.revParse("stash@{0}^2"));
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()), expected);
    // The sets compared above hide repeats; the plain count reveals them.
    EXPECT_EQ(rows.size(), expected.size()) << "a commit listed twice";
    EXPECT_NE(std::find(rows.begin(), rows.end(), lost), rows.end());

    // When the stash is missing, find gives the end and this equals the number of rows, which the
    // next check rejects before the row is used. The same is done for the row below it, where the
    // base must be.
    const auto stashRow = std::find(rows.begin(), rows.end(), repo.revParse("stash@{0}")) - rows.begin();
    ASSERT_LT(size_t(stashRow), rows.size());
    EXPECT_TRUE(graph->isStash(stashRow));
    ASSERT_LT(size_t(stashRow + 1), rows.size());
    EXPECT_EQ(rows[size_t(stashRow + 1)], repo.revParse("HEAD"));
}

TEST_F(ViewMenuTest, HidingTagsAndStashesIsKeptInTheRepositorySettings)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    trigger(controller, "toggleHideTagsInRevisionList");
    trigger(controller, "toggleHideStashesInRevisionList");
    // Loaded anew from the repository instead of read from the open document, so the check covers
    // what was stored and not just the state of the tab.
    const RepositorySettings::Values saved = RepositorySettings::load(*controller->document()->gitModule())->values();
    EXPECT_TRUE(saved.hideTags);
    EXPECT_TRUE(saved.hideStashes);
    trigger(controller, "toggleHideTagsInRevisionList");
    // Toggling a second time must turn the setting off again, this time seen through the settings
    // object the open document uses.
    EXPECT_FALSE(controller->document()->gitModule()->settings().values().hideTags);
}

} // namespace
} // namespace krel::test
