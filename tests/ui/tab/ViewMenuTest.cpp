/*
 * Triggers window actions by name on a tab that shows a one-commit repository, then reads the
 * repository controller, its revision details and the repository settings to see what changed.
 * Each trigger waits for the tab's refresh, so the checks after it read the settled state. The
 * tests that show the commit view install it before they open the tab.
 */
#include "TabTestSupport.h"

#include "CommitView/CommitController.h"
#include "CommitView/CommitViewInstaller.h"
#include "Git/RepositorySettings.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"

#include <QAction>
#include <QSplitter>

namespace krel::test {
namespace {

class ViewMenuTest : public TabTest {
protected:
    void trigger(RepositoryController* controller, const char* action)
    {
        // Goes through the action set of the window that holds the tab, as a click on the menu
        // item would. A refresh that does not come is reported with the action's name, but the
        // test goes on.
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
    // Each action pairs with the details tab it must bring to the front.
    const struct {
        const char* action;
        RevisionDetailsController::Tab tab;
    } tabs[] = {{"showAllCommitsCommitChangesView", RevisionDetailsController::changesTab},
                {"showAllCommitsCommitFileTreeView", RevisionDetailsController::fileTreeTab},
                {"showAllCommitsCommitDetailsView", RevisionDetailsController::commitTab}};
    for (const auto& [action, tab] : tabs) {
        // The commit view is shown again before each action. Without this it would already be
        // hidden from the second row on, and the hidden check would prove nothing.
        trigger(controller, "showCommitView");
        trigger(controller, action);
        EXPECT_TRUE(controller->isCommitViewHidden()) << action;
        EXPECT_EQ(details->activeTab(), tab) << action;
    }
    // The plain list item also leaves the commit view, but names no details tab, so only the
    // list's split view is checked.
    trigger(controller, "showCommitView");
    trigger(controller, "showAllCommitsView");
    EXPECT_TRUE(controller->isCommitViewHidden());
    EXPECT_FALSE(controller->contentSplitView()->isHidden());
}

TEST_F(ViewMenuTest, TheReflogItemListsIgnoredFilesWhileTheCommitViewIsShown)
{
    installCommitView();
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    trigger(controller, "toggleShowReflogInRevisionList");
    EXPECT_TRUE(controller->showReflogInRevisionList);
    EXPECT_FALSE(controller->showIgnoredFiles());

    // The same action again, now with the commit view in front: the reflog flag must stay true
    // from the first trigger instead of flipping back, while the ignored files go from hidden to
    // shown.
    trigger(controller, "showCommitView");
    trigger(controller, "toggleShowReflogInRevisionList");
    EXPECT_TRUE(controller->showReflogInRevisionList);
    EXPECT_TRUE(controller->showIgnoredFiles());
}

TEST_F(ViewMenuTest, HidingTagsAndStashesIsKeptInTheRepositorySettings)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    trigger(controller, "toggleHideTagsInRevisionList");
    trigger(controller, "toggleHideStashesInRevisionList");
    // A copy of the values, so the toggle further down does not change it.
    const RepositorySettings::Values saved = RepositorySettings::load(*controller->gitModule())->values();
    EXPECT_TRUE(saved.hideTags);
    EXPECT_TRUE(saved.hideStashes);
    // A second trigger flips the stored value back, from true to false.
    trigger(controller, "toggleHideTagsInRevisionList");
    EXPECT_FALSE(controller->gitModule()->settings().values().hideTags);
}

} // namespace
} // namespace krel::test
