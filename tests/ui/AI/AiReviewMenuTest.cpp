// The review items of the revision list's and the sidebar's context menus.

#include "ui/AI/AiTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"

namespace krel::test {
namespace {

// Checks which review items the menus offer and what choosing one would call. The calls are
// recorded in `invocations` as class, method and arguments, and the tests compare those records.
class AiReviewMenuTest : public ContextMenusTest {
protected:
    void TearDown() override
    {
        // Reset here and not at the end of a test, so it also happens when an ASSERT leaves the
        // test early.
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
        ContextMenusTest::TearDown();
    }
    QStringList aiRows(RepositoryController* controller, const QStringList& commits)
    {
        QMenu* menu = openRevisionMenu(controller, commits);
        // The two marker texts, "no menu" and "no AI", make a failed comparison say which part was
        // missing.
        if (!menu)
            return {"no menu"};
        const QStringList rows = submenu(menu, "AI") ? menuRows(submenu(menu, "AI")) : QStringList{"no AI"};
        menu->hide();
        return rows;
    }
};

TEST_F(AiReviewMenuTest, ItemsOfferEachReviewerForExactlyTwoRows)
{
    RepositoryController* controller = openTab(mainRepo());
    ASSERT_TRUE(controller);
    const QString newer = sha("main"), middle = sha("main~1"), older = sha("main~2");
    EXPECT_EQ(aiRows(controller, {newer, older}), QStringList{"no AI"});

    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
    // Three rows leave the item visible but disabled, shown as "[off]"; a range needs two ends.
    EXPECT_EQ(aiRows(controller, {newer, middle, older}), QStringList{"Code Review with OpenAI… [off]"});
    // The script only has to be found for its item to appear.
    StubClaude tool(StubClaude::homeToolPath(), "exit 0\n");
    EXPECT_EQ(aiRows(controller, {newer, older}),
              (QStringList{"Code Review with Claude…", "Code Review with OpenAI…"}));

    // Either order of selection reviews the same range, older commit first.
    for (const QStringList& selection : {QStringList{newer, older}, QStringList{older, newer}}) {
        // Cleared in each round, so the count of one covers this selection alone.
        invocations.clear();
        QMenu* menu = openRevisionMenu(controller, selection);
        ASSERT_TRUE(menu);
        choose(menu, {"AI", "Code Review with OpenAI…"});
        ASSERT_EQ(invocations.size(), 1u);
        EXPECT_EQ(invocations.front(), (MenuInvocation{"ShowAiCodeReview", "execute",
                                                       {older + ".." + newer, "Code Review with OpenAI…"}}));
    }
}

// The expected row is worked out from the repository: `rev-list --count` prints a number and a
// line break, so "0\n" means the branch has nothing ahead and its item stays disabled.
TEST_F(AiReviewMenuTest, BranchItemsNeedTheMainBranchUpstreamAndCommitsAhead)
{
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // develop is the main branch; its upstream is origin/develop.
    const bool ahead = mainRepo().git({"rev-list", "--count", "origin/develop..feature/a"}) != "0\n";
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > feature > a"});
    ASSERT_TRUE(menu);
    // The menu shows before the count: the item follows when it arrives.
    const QStringList expected{QStringLiteral("Code Review with OpenAI…") + (ahead ? "" : " [off]")};
    // Reads the rows again at each check, as the item may change while the menu is open.
    EXPECT_TRUE(waitFor([&] { return menuRows(submenu(menu, "AI")) == expected; }))
        << menuRows(submenu(menu, "AI")).join(u',').toStdString();
    menu->hide();
}

} // namespace
} // namespace krel::test
