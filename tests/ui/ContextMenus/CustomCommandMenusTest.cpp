#include "ContextMenusTestSupport.h"

#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/CustomCommands/CustomCommandUI.h"
#include "RepositoryTab/RepositoryController.h"
#include "WindowCommands/WindowCommands.h"

#include <QFile>

namespace krel::test {
namespace {

std::shared_ptr<CustomCommand> customCommand(const char* name, CustomCommand::Target target)
{
    auto made = std::make_shared<CustomCommand>();
    made->name = QString::fromUtf8(name);
    made->target = target;
    if (target == CustomCommand::Target::reference)
        made->referenceTargets = std::vector{CustomCommand::ReferenceTarget::localBranch};
    made->action = CustomCommandAction::sh(QStringLiteral("echo x >> ran.txt"), false);
    return made;
}

// The revision list's and the sidebar's menus build their custom-command items alike: submenus
// merge by title whatever the case, only among the commands' own, a newer command is disabled,
// and titles are expanded and marked when they open a dialog.
TEST_F(ContextMenusTest, CustomCommandItemsFollowOneSetOfRulesInEveryMenu)
{
    installWindowCommands();
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    const QString head = QString::fromStdString(repo.revParse("HEAD"));
    CustomCommands commands;
    for (CustomCommand::Target target : {CustomCommand::Target::revision, CustomCommand::Target::reference}) {
        for (const char* name : {"Build/Debug", "build/Test", "main/Deploy", "Mark ${sha}"})
            commands.push_back(customCommand(name, target));
        // Alone in the shared file, which a newer version of the file format then takes over.
        auto newer = customCommand("Newer", target);
        newer->shared = true;
        commands.push_back(newer);
        auto asking = customCommand("Ask", target);
        asking->ui = std::make_shared<CustomCommandUI>();
        commands.push_back(asking);
    }
    CustomCommandManager::saveRepositoryCommands(commands, *controller->document()->gitModule());
    const std::string sharedFile = CustomCommandManager::sharedFilePath(*controller->document()->gitModule()).toStdString();
    std::string text = fileBytes(sharedFile);
    const std::string current = "\"version\": " + std::to_string(CustomCommand::currentVersion);
    ASSERT_NE(text.find(current), std::string::npos) << text;
    text.replace(text.find(current), current.size(), "\"version\": " + std::to_string(CustomCommand::currentVersion + 1));
    writeFile(sharedFile, text);
    controller->document()->invalidatedSubdomains = Subdomain::customCommands;
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));

    // The shared file's commands come first.
    const QStringList expected{"Newer [off]", "Ask…", "Build >", "main >", "Mark " + head};
    const auto commandRows = [&](const QStringList& rows) {
        const qsizetype first = rows.lastIndexOf("---", rows.indexOf("Newer [off]"));
        return rows.mid(first + 1, expected.size());
    };
    for (const bool fromSidebar : {false, true}) {
        SCOPED_TRACE(fromSidebar ? "sidebar" : "revision list");
        QMenu* menu = fromSidebar ? openSidebarMenu(sidebar, {"Branches > main"}) : openRevisionMenu(controller, {head});
        ASSERT_TRUE(menu);
        const QStringList rows = menuRows(menu);
        EXPECT_EQ(commandRows(rows), expected) << rows.join(u'\n').toStdString();
        QMenu* build = submenu(menu, "Build");
        ASSERT_TRUE(build);
        EXPECT_EQ(menuRows(build), (QStringList{"Debug", "Test"}));
        // The branch's own submenu in the revision list keeps its items; the command has its own.
        QMenu* deploy = menu->actions().at(rows.indexOf("Ask…") + 2)->menu();
        ASSERT_TRUE(deploy);
        EXPECT_EQ(menuRows(deploy), QStringList{"Deploy"});
        if (!fromSidebar) {
            EXPECT_FALSE(menuRows(submenu(menu, "main")).contains("Deploy"));
        }
        menu->hide();
    }

    QMenu* menu = openRevisionMenu(controller, {head});
    ASSERT_TRUE(menu);
    choose(menu, {"Build", "Debug"});
    EXPECT_TRUE(waitFor([&] { return fileBytes(repo.file("ran.txt")) == "x\n"; }));
}

} // namespace
} // namespace krel::test
