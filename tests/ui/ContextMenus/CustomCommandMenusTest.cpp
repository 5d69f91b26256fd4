/*
 * Saves custom commands for a temporary repository, refreshes its tab and runs them from the menus
 * that result. One test compares the command block of the sidebar's menu with that of the revision
 * list's; the other passes awkward branch names through shell scripts and reads what the scripts
 * wrote. Both need the same order: save, mark the custom commands as invalidated, refresh and
 * wait, and only then open a menu.
 */
#include "ContextMenusTestSupport.h"

#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/CustomCommands/CustomCommandUI.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/ErrorWindowController.h"
#include "ui/GivenServices.h"

#include <QFile>
#include <QTextEdit>

namespace krel::test {
namespace {

// The default script appends a line to ran.txt, so the file's content shows that it ran. Only a
// reference command gets reference targets, here local branches; tests that need another script
// replace the action before saving.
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
    giveWindowCommands();
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    const QString head = QString::fromStdString(repo.revParse("HEAD"));
    CustomCommands commands;
    for (CustomCommand::Target target : {CustomCommand::Target::revision, CustomCommand::Target::reference}) {
        // "Build/Debug" and "build/Test" differ in the case of their folder, which is what tests
        // the merging. "main/Deploy" shares its folder title with the branch's own submenu.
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
    // The version is raised by editing the saved text, as a newer program would have left the
    // file. The assertion has to come first: replacing at npos would throw.
    const std::string current = "\"version\": " + std::to_string(CustomCommand::currentVersion);
    ASSERT_NE(text.find(current), std::string::npos) << text;
    text.replace(text.find(current), current.size(), "\"version\": " + std::to_string(CustomCommand::currentVersion + 1));
    writeFile(sharedFile, text);
    // The file was changed behind the program's back, so the custom commands are marked before
    // refreshAll.
    controller->document()->invalidatedSubdomains = Subdomain::customCommands;
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));

    // The shared file's commands come first.
    const QStringList expected{"Newer [off]", "Ask…", "Build >", "main >", "Mark " + head};
    // Takes the rows from the separator before "Newer [off]" onwards, as many as are expected, so
    // the menu's other items don't matter. If that row is absent, the search starts from the last
    // separator and the comparison fails.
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
        // One submenu holds both commands under the title spelled first, "Build".
        EXPECT_EQ(menuRows(build), (QStringList{"Debug", "Test"}));
        // The branch's own submenu in the revision list keeps its items; the command has its own.
        QMenu* deploy = menu->actions().at(rows.indexOf("Ask…") + 2)->menu();
        // Reached by position: "Ask…" is followed by Build and then main, hence the 2. Row numbers
        // equal action numbers only while no hidden item comes before, because menuRows leaves
        // those out.
        ASSERT_TRUE(deploy);
        EXPECT_EQ(menuRows(deploy), QStringList{"Deploy"});
        // submenu answers the first "main", which in the revision list is the branch's own, so the
        // absence of Deploy shows that the two were not merged.
        if (!fromSidebar) {
            EXPECT_FALSE(menuRows(submenu(menu, "main")).contains("Deploy"));
        }
        menu->hide();
    }

    QMenu* menu = openRevisionMenu(controller, {head});
    ASSERT_TRUE(menu);
    // Going through the submenu shows that a merged item still starts its own command.
    choose(menu, {"Build", "Debug"});
    EXPECT_TRUE(waitFor([&] { return fileBytes(repo.file("ran.txt")) == "x\n"; }));
}

// A branch name is the user's or a peer's text: a script gets it as it stands in every kind of
// here-document, and one that would end a quoted here-document early stops the command.
TEST_F(ContextMenusTest, ABranchReachesHereDocumentsAsItStands)
{
    giveWindowCommands();
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // Holds both quotes, a semicolon and both forms of command substitution. Git allows no space
    // in a branch name, so ${IFS} stands in for one; a shell that evaluated the name would create
    // the files q and r.
    const std::string hostile = "x'$(touch${IFS}q)\";`touch${IFS}r`";
    repo.branch(hostile);
    repo.branch("EOF");
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    auto quoting = customCommand("Here-documents", CustomCommand::Target::reference);
    // The first here-document has a quoted delimiter, so the shell expands nothing in it and the
    // name must already be in the text. The second is unquoted, where the shell would run a bare
    // $(...) or backticks. One script thus covers both, with ${ref}, $name and ${ref:short} all
    // giving the same branch name.
    quoting->action = CustomCommandAction::sh(QStringLiteral("cat > out.txt <<'EOF'\n[${ref}] [$name]\nEOF\n"
                                                             "cat >> out.txt <<END\n(${ref:short})\nEND\n"),
                                              false);
    // On the branch EOF, the line ${ref} would become EOF and close the here-document, and "touch
    // ran" would then be run as a command instead of being written as text.
    auto ending = customCommand("Ends early", CustomCommand::Target::reference);
    ending->action = CustomCommandAction::sh(QStringLiteral("cat > out.txt <<'EOF'\n${ref}\ntouch ran\nEOF\n"), false);
    CustomCommandManager::saveRepositoryCommands({quoting, ending}, *controller->document()->gitModule());
    controller->document()->invalidatedSubdomains = Subdomain::customCommands;
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));

    QMenu* menu = openSidebarMenu(sidebar, {"Branches > " + QString::fromStdString(hostile)});
    ASSERT_TRUE(menu);
    choose(menu, {"Here-documents"});
    const std::string expected = "[" + hostile + "] [" + hostile + "]\n(" + hostile + ")\n";
    EXPECT_TRUE(waitFor([&] { return fileBytes(repo.file("out.txt")) == expected; })) << fileBytes(repo.file("out.txt"));
    // The refresh is waited for before the planted files are looked for and the next menu is
    // opened.
    ASSERT_TRUE(waitForRefresh(controller));
    for (const char* planted : {"q", "r"})
        EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.file(planted)))) << planted;

    menu = openSidebarMenu(sidebar, {"Branches > EOF"});
    ASSERT_TRUE(menu);
    choose(menu, {"Ends early"});
    ErrorWindowController* error = nullptr;
    // The window appears some time after the click, so the lookup is repeated until it finds one;
    // its text has to name the placeholder that was refused.
    ASSERT_TRUE(waitFor([&] { return (error = tabOf(controller)->findChild<ErrorWindowController*>()) != nullptr; }));
    EXPECT_TRUE(error->errorTextView()->toPlainText().contains("${ref}")) << error->errorTextView()->toPlainText().toStdString();
    error->submit();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.file("ran"))));
    // "cat > out.txt" would have emptied or rewritten the file, so the first command's output
    // still being there shows that the second script did not start.
    EXPECT_EQ(fileBytes(repo.file("out.txt")), expected);
}

} // namespace
} // namespace krel::test
