#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Flow/GitFlow.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

TestRepo gitFlowRepository()
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.branch("develop");
    for (const auto& [key, value] : {std::pair{"branch.master", "main"}, std::pair{"branch.develop", "develop"},
                                     std::pair{"prefix.feature", "feature/"}, std::pair{"prefix.release", "release/"},
                                     std::pair{"prefix.hotfix", "hotfix/"}, std::pair{"prefix.versiontag", ""},
                                     std::pair{"path.hooks", ".git/hooks"}})
        repo.git({"config", std::string("gitflow.") + key, value});
    return repo;
}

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
    TestRepo repo = gitFlowRepository();
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    QMenu menu;
    GitFlow::fillMenu(&menu, host);
    QAction* deinitialize = flowMenuItem(menu, QStringLiteral("Deinitialize Git Flow"));
    ASSERT_TRUE(deinitialize);

    deinitialize->trigger();
    ASSERT_TRUE(host.waitForJobs());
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
    TestRepo repo = gitFlowRepository();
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
