// When context-menu items run, what they hold on to, and the pull-request push.

#include "ContextMenusTestSupport.h"

#include "ui/Accounts/OpenedUrls.h"

#include "ContextMenus/MenuContext.h"
#include "ContextMenus/SidebarReferenceMenus.h"
#include "Git/Refs/RepositoryReferences.h"

#include <QPointer>

namespace krel::test {

// Checks when a context-menu item runs, what its menu keeps afterwards, and what an item does once
// its tab is gone. The first two tests judge by the recorded invocations. The last sets
// runCommands, lets a real push run and compares the moment a page opens with the state of the
// remote. Most steps finish asynchronously, so the checks poll with waitFor, waitForJobs or
// waitForRefresh before they look.
TEST_F(ContextMenusTest, ChosenItemRunsOnceAfterTheMenuClosedAndReopeningBuildsAfresh)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > develop"});
    ASSERT_TRUE(menu);
    bool visibleWhenRun = true;
    // Samples the menu's visibility at the moment the item runs, which cannot be told afterwards.
    // It also fills invocations itself, since the count below reads that list.
    MenuCommands::observer = [&](const MenuInvocation& invocation) {
        invocations.push_back(invocation);
        visibleWhenRun = menu->isVisible();
        return false;
    };
    // A QPointer turns null only when the action is destroyed, so it tells deletion from mere
    // removal from the menu.
    const QPointer<QAction> old = menu->actions().front();
    choose(menu, {"Checkout 'develop'"});
    EXPECT_EQ(invocations.size(), 1u);
    EXPECT_FALSE(visibleWhenRun);
    // Emptied once the item ran.
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_TRUE(old.isNull());

    menu = openSidebarMenu(sidebar, {"Tags > v1.0"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(menu).first(), "Checkout 'v1.0'");
    EXPECT_FALSE(menuRows(menu).contains("Checkout 'develop'"));
    menu->hide();
}

TEST_F(ContextMenusTest, ItemsOfAClosedTabDoNothing)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    const MenuContext context = MenuContext::of(controller);
    QMenu menu;
    // The items go into a menu on the stack, so they outlive the tab they were built for.
    SidebarReferenceMenus::addLocalBranchItems(&menu, context, {context.data->references->localBranches().front()});
    ASSERT_FALSE(menu.actions().isEmpty());
    manager().closeAllWindows();
    // Closing may delete the controller later, so the items are triggered only once the weak
    // pointer is null.
    ASSERT_TRUE(waitFor([&] { return context.controller.isNull(); }));
    for (QAction* item : menu.actions())
        item->trigger();
    EXPECT_TRUE(invocations.empty());
}

TEST_F(ContextMenusTest, PullRequestPageOpensOnlyAfterThePushReachedTheRemote)
{
    OpenedUrls pages;
    SidebarController* sidebar = openSidebar(soloRepo().path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    runCommands = true;
    const std::string tip = soloRepo().revParse("topic");

    // A push that fails opens nothing.
    soloRepo().git({"config", "remote.origin.pushurl", "file:///nonexistent/krel-remote"});
    controller->refreshAll(true);
    ASSERT_TRUE(waitForRefresh(controller));
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > topic"});
    ASSERT_TRUE(menu);
    choose(menu, {"Push and Create Pull Request on 'origin'..."});
    // Without this wait the empty list could just mean that the push was still running.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(pages.urls.isEmpty());
    soloRepo().git({"config", "remote.origin.pushurl", "file://" + originBare().path()});
    controller->refreshAll(true);
    ASSERT_TRUE(waitForRefresh(controller));

    std::optional<bool> tipThereWhenOpened;
    menu = openSidebarMenu(sidebar, {"Branches > topic"});
    ASSERT_TRUE(menu);
    choose(menu, {"Push and Create Pull Request on 'origin'..."});
    // The remote is read on the first poll that sees a page, and the optional keeps that first
    // answer. A push landing later cannot turn a false into a true.
    ASSERT_TRUE(waitFor([&] {
        if (!pages.urls.isEmpty() && !tipThereWhenOpened)
            tipThereWhenOpened = originBare().tryGit({"rev-parse", "refs/heads/topic"}).out == tip + "\n";
        return tipThereWhenOpened.has_value();
    }));
    EXPECT_TRUE(*tipThereWhenOpened);
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls.front().host(), "github.com");
    EXPECT_TRUE(pages.urls.front().toString().contains("topic"));
    // The pushed branch now tracks the remote's.
    EXPECT_EQ(soloRepo().git({"rev-parse", "--abbrev-ref", "topic@{u}"}), "origin/topic\n");
    // Takes back the upstream, the remote's branch and the tracking ref that the push created.
    soloRepo().git({"branch", "--unset-upstream", "topic"});
    originBare().git({"update-ref", "-d", "refs/heads/topic"});
    soloRepo().git({"update-ref", "-d", "refs/remotes/origin/topic"});
}

} // namespace krel::test
