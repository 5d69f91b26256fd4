/*
 * Builds a small repository with one merge and checks which interactive-rebase items the revision
 * context menus contain for different commits. Each check turns a commit hash into a revision row,
 * lets RebaseInteractive fill an empty menu, flattens that menu to a string and compares it with
 * the expected layout. The menus are only built and read here, with no item triggered. The
 * repository changes as the test runs, so later checks depend on the commits and refreshes before
 * them.
 */
#include "ui/Commands/CommandsTestSupport.h"

#include "InteractiveRebase/RebaseInteractive.h"

#include <QMenu>

namespace krel::test {
namespace {

// The revision list's interactive-rebase items, offered only where a rebase keeps the history;
// the context menus' tests run the sheet they open.
class RebaseInteractiveTest : public CommandsTest {
protected:
    static std::string shown(const QStringList& layout) { return layout.join(" | ").toStdString(); }

    // Recurses into submenus, so nesting, order and enabled state all show in one comparison. A
    // submenu holding A, a separator and a disabled B becomes "Title>[A,-,B (disabled)]".
    static QStringList menuLayout(const QMenu& menu)
    {
        QStringList list;
        for (const QAction* item : menu.actions()) {
            if (item->isSeparator()) {
                list << QStringLiteral("-");
                continue;
            }
            QString text = item->text() + (item->isEnabled() ? "" : " (disabled)");
            if (item->menu())
                text += ">[" + menuLayout(*item->menu()).join(u',') + "]";
            list << text;
        }
        return list;
    }

    // Parents come from the controller's loaded storage, so a commit made after the last refresh
    // would get an empty parent list, just like a root. The reachable flag is taken from the
    // caller, not computed.
    RevisionRow rowOf(RepositoryController* controller, const std::string& sha, bool reachable = true)
    {
        const Sha id = *Sha::fromString(QString::fromStdString(sha));
        const RevisionStorage& storage = *controller->document()->repositoryData()->revisionStorage;
        RevisionRow row{id, RevisionHeader(), {}, {}, reachable};
        for (size_t i = 0; i < storage.count(); ++i)
            if (storage.shas()[i] == id)
                row.parents = storage.parentsOf(i).collect();
        return row;
    }
};

TEST_F(RebaseInteractiveTest, MenusOfferQuickActionsOnlyWhereARebaseKeepsTheHistory)
{
    TestRepo repo;
    const std::string root = repo.commitFile("a.txt", "0\n", "root");
    const std::string one = repo.commitFile("a.txt", "1\n", "one");
    // The branch starts at "one", before "two" exists, so the two lines diverge and the later
    // merge has two parents.
    repo.branch("side");
    const std::string two = repo.commitFile("a.txt", "2\n", "two");
    repo.checkout("side");
    const std::string sideOnly = repo.commitFile("s.txt", "s\n", "side only");
    repo.checkout("main");
    const std::string merge = repo.merge({"side"}, "merge side");
    const std::string head = repo.commitFile("a.txt", "3\n", "three");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    const auto single = [&](const RevisionRow& row) {
        QMenu menu;
        RebaseInteractive::addRevisionMenuItems(&menu, controller, row);
        return shown(menuLayout(menu));
    };
    const QString toHere = QStringLiteral("Interactively Rebase 'main' to Here…");
    // Starts with a comma and ends with the bracket that closes the submenu, so " (disabled)" can
    // be inserted between toHere and this part.
    const QString quick = QStringLiteral(",-,    Quick Actions (disabled),Reword Message…,Edit…,Squash into Parent…,Fixup into Parent…,Drop…]");
    EXPECT_EQ(single(rowOf(controller, head)),
              shown(QStringList{"Interactive Rebase>[" + toHere + " (disabled)" + quick, "-"}));
    EXPECT_EQ(single(rowOf(controller, two)), shown(QStringList{"Interactive Rebase>[" + toHere + quick, "-"}));
    EXPECT_EQ(single(rowOf(controller, merge)), shown(QStringList{toHere, "-"}));
    EXPECT_EQ(single(rowOf(controller, sideOnly, false)), shown(QStringList{toHere, "-"}));
    // The root has no parent to squash or fix up into; those two and Drop stay visible but
    // disabled, while Reword and Edit remain enabled.
    EXPECT_EQ(single(rowOf(controller, root)),
              shown(QStringList{"Interactive Rebase>[" + toHere +
                           ",-,    Quick Actions (disabled),Reword Message…,Edit…,Squash into Parent… (disabled),"
                           "Fixup into Parent… (disabled),Drop… (disabled)]",
                           "-"}));

    const auto several = [&](QList<RevisionRow> rows) {
        QMenu menu;
        RebaseInteractive::addRevisionsMenuItems(&menu, controller, rows);
        return shown(menuLayout(menu));
    };
    // Parent and child above the merge: both actions; rows that are not a chain: only Drop.
    const std::string four = repo.commitFile("a.txt", "4\n", "four");
    // "four" was committed after the tab opened, so rowOf can find its parents only once this
    // refresh finishes.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(several({rowOf(controller, four), rowOf(controller, head)}),
              shown(QStringList{"Squash into Parent…", "Drop…", "-"}));
    EXPECT_EQ(several({rowOf(controller, four), rowOf(controller, merge)}), shown(QStringList{"-"}));
    // Dropping commits below the merge would replay the merge flattened: not offered.
    EXPECT_EQ(several({rowOf(controller, four), rowOf(controller, two)}), shown(QStringList{"-"}));
    EXPECT_EQ(several({rowOf(controller, two), rowOf(controller, one)}), shown(QStringList{"Squash into Parent…", "-"}));

    // With HEAD detached no branch is checked out, and even the trailing separator disappears: the
    // expected list is empty, not "-".
    repo.git({"checkout", "-q", "--detach"});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(single(rowOf(controller, two)), shown(QStringList()));
    EXPECT_EQ(several({rowOf(controller, four), rowOf(controller, head)}), shown(QStringList()));
}

} // namespace
} // namespace krel::test
