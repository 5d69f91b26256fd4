/*
 * Checks which branch commands the context menu offers for a revision row, and that a request from
 * a branch label ends in a checkout. The menu test builds its rows by hand around references
 * loaded from a real repository, so labels, parents and reachability vary without matching
 * history. It lets the commands fill plain menus and compares the titles. The checkout test starts
 * from the table view's signal and reads the result from git.
 */
#include "CommandsTestSupport.h"

#include "Commands/Branch/CherryPick/CherryPick.h"
#include "Commands/Branch/CreateBranch.h"
#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Merge/Rebase.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Views/GitPointView.h"

#include <QMenu>

namespace krel::test {
namespace {

class CommandMenuItemsTest : public CommandsTest {
protected:
    static QStringList titles(const QMenu& menu)
    {
        QStringList list;
        // An action's text does not tell whether it is enabled, so the state is appended; a
        // disabled item then fails a comparison with the plain title.
        for (const QAction* item : menu.actions())
            list << item->text() + (item->isEnabled() ? "" : " (disabled)");
        return list;
    }
};

TEST_F(CommandMenuItemsTest, MergeAndRebaseAreOfferedForRowsHeadDoesNotReach)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("side");
    repo.tag("v1");
    repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const ReferencePtr side = referenceNamed(controller, "refs/heads/side");
    const ReferencePtr tag = referenceNamed(controller, "refs/tags/v1");
    const RevisionHeader header;
    struct Case {
        const char* name;
        RevisionRow row;
        QStringList items;
    };
    // The last field says whether HEAD reaches the row. When it does, the menu stays empty;
    // otherwise the rebase is offered, and the merge joins it only when the label is a branch.
    const Case cases[] = {
        {"reachable branch row", {Sha(), header, {side}, {}, true}, {}},
        {"unreachable branch row", {Sha(), header, {side}, {}, false},
         {"Merge into 'main'…", "Rebase 'main' to Here…"}},
        {"tag only", {Sha(), header, {tag}, {}, false}, {"Rebase 'main' to Here…"}},
        {"no label", {Sha(), header, {}, {}, false}, {"Rebase 'main' to Here…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu;
        MergeBranch::addMenuItems(&menu, controller, c.row);
        Rebase::addMenuItems(&menu, controller, c.row);
        EXPECT_EQ(titles(menu), c.items);
    }

    // The cherry-pick item is there for several rows, disabled when one is a merge.
    QMenu menu;
    // The fourth field lists the parents: one here, two in the next row, which makes that one a
    // merge.
    const RevisionRow single{Sha(), header, {}, {Sha()}, false};
    const RevisionRow merge{Sha(), header, {}, {Sha(), Sha()}, false};
    // Both calls append to the same menu, so the expected list has one title from each, in call
    // order.
    CherryPick::addMenuItems(&menu, controller, {single, single});
    CherryPick::addMenuItems(&menu, controller, {single, merge});
    EXPECT_EQ(titles(menu), (QStringList{"Cherry-pick…", "Cherry-pick… (disabled)"}));
}

TEST_F(CommandMenuItemsTest, DoubleClickOnABranchLabelChecksItOut)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("topic");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    emit controller->tableView()->branchCheckoutRequested(referenceNamed<LocalBranch>(controller, "refs/heads/topic"));
    // The checkout may still be running when the emit returns, so HEAD is polled.
    ASSERT_TRUE(waitFor([&] { return trimmed(repo.git({"symbolic-ref", "HEAD"})) == "refs/heads/topic"; }));
    ASSERT_TRUE(waitForJobs(controller));
}

} // namespace
} // namespace krel::test
