/*
 * Fills Git Flow menus from a DocumentSheetHost over a throwaway repository, triggers the
 * deinitialize item and then asks git itself what the config holds. One test keeps the host alive
 * until its jobs end; the other destroys it between filling the menu and the trigger.
 */
#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Flow/GitFlow.h"
#include "ui/Commands/Flow/GitFlowSettingsFixture.h"
#include "ui/UiApplication.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

QAction* flowMenuItem(QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// The Git Flow menu and its commands need the repository's document and job queue, not a window.
TEST(FlowWithoutWindowTest, TheMenuDeinitializesOnTheDocumentAlone)
{
    TestRepo repo;
    writeGitFlowSettings(repo);
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    QMenu menu;
    GitFlow::fillMenu(&menu, host);
    QAction* deinitialize = flowMenuItem(menu, QStringLiteral("Deinitialize Git Flow"));
    ASSERT_TRUE(deinitialize);

    deinitialize->trigger();
    ASSERT_TRUE(host.waitForJobs());
    // With no matching key git config exits with 1 and prints nothing, so the check is on the
    // output and not on the exit code.
    EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).out, "");
    EXPECT_TRUE(host.errors.empty());
    QMenu after;
    GitFlow::fillMenu(&after, host);
    ASSERT_EQ(after.actions().size(), 1);
    EXPECT_EQ(after.actions().front()->text(), QStringLiteral("Initialize Git Flow…"));
}

// An item chosen after its tab closed does nothing.
TEST(FlowWithoutWindowTest, AnItemOfAClosedTabChangesNothing)
{
    TestRepo repo;
    writeGitFlowSettings(repo);
    // Declared outside the block below, so its items outlive the host they were filled from.
    QMenu menu;
    {
        DocumentSheetHost host(QString::fromStdString(repo.path()));
        GitFlow::fillMenu(&menu, host);
    }
    QAction* deinitialize = flowMenuItem(menu, QStringLiteral("Deinitialize Git Flow"));
    ASSERT_TRUE(deinitialize);
    deinitialize->trigger();
    EXPECT_EQ(repo.lines({"config", "--get", "gitflow.branch.develop"}), (std::vector<std::string>{"develop"}));
}

} // namespace
} // namespace krel::test
