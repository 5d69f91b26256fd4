#include "ui/RepositoryTab/TabTestSupport.h"

#include "CommitView/CommitController.h"
#include "CommitView/CommitViewInstaller.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/Repository/RepositorySettings.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>

namespace krel::test {
namespace {

class ViewMenuTest : public TabTest {
protected:
    void trigger(RepositoryController* controller, const char* action)
    {
        tabOf(controller)->mainWindow()->actions()->action(QString::fromLatin1(action))->trigger();
        EXPECT_TRUE(waitForRefresh(controller)) << action;
    }
};

TEST_F(ViewMenuTest, TheViewItemsSwitchBetweenTheListItsDetailsTabsAndTheCommitView)
{
    installCommitView();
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
    installCommitView();
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    repo.commitFile("a.txt", "1", "second");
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

    // Asked again, the keys go on to the message: typed, they land in the subject.
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == commitView->messageTextView(); }));
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    EXPECT_EQ(commitView->messageTextView()->toPlainText(), "typed");
    EXPECT_EQ(commitView->selectedFile()->path(), chosen);
}

TEST_F(ViewMenuTest, TheReflogItemListsIgnoredFilesWhileTheCommitViewIsShown)
{
    installCommitView();
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    trigger(controller, "toggleShowReflogInRevisionList");
    EXPECT_TRUE(controller->document()->showReflogInRevisionList);
    EXPECT_FALSE(controller->document()->showIgnoredFiles());

    trigger(controller, "showCommitView");
    trigger(controller, "toggleShowReflogInRevisionList");
    EXPECT_TRUE(controller->document()->showReflogInRevisionList);
    EXPECT_TRUE(controller->document()->showIgnoredFiles());
}

TEST_F(ViewMenuTest, HidingTagsAndStashesIsKeptInTheRepositorySettings)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    trigger(controller, "toggleHideTagsInRevisionList");
    trigger(controller, "toggleHideStashesInRevisionList");
    const RepositorySettings::Values saved = RepositorySettings::load(*controller->document()->gitModule())->values();
    EXPECT_TRUE(saved.hideTags);
    EXPECT_TRUE(saved.hideStashes);
    trigger(controller, "toggleHideTagsInRevisionList");
    EXPECT_FALSE(controller->document()->gitModule()->settings().values().hideTags);
}

} // namespace
} // namespace krel::test
