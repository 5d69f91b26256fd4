// Names and folders typed into the sheets that create branches, worktrees, submodules and clones,
// reached from the window's menus: what git would refuse is refused while typed, Submit waits,
// and nothing runs until the name is mended.

#include "CommandsTestSupport.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Commands/Submodule/AddSubmoduleController.h"
#include "Commands/Worktree/AddWorktreeController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "ui/GivenServices.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/PopupMenus.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

namespace krel::test {
namespace {

class NamesAsGitChecksThemTest : public WithContextMenus<CommandsTest> {
protected:
    static QMenu* menuNamed(RepositoryController* controller, const char* name)
    {
        return tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
    }
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Each text typed into `field` leaves Submit disabled and shows its message.
    static void expectRefused(KrelSheetController* sheet, QLineEdit* field,
                              const std::vector<std::pair<QString, QString>>& refused)
    {
        for (const auto& [text, message] : refused) {
            retype(field, text);
            EXPECT_FALSE(sheet->submitButton->isEnabled()) << text.toStdString();
            EXPECT_FALSE(sheet->statusLabel->isHidden()) << text.toStdString();
            EXPECT_EQ(sheet->statusLabel->text(), message) << text.toStdString();
        }
    }
    static bool hasReference(TestRepo& repo, const std::string& name)
    {
        return repo.tryGit({"rev-parse", "--verify", "--quiet", name}).exitCode == 0;
    }
};

TEST_F(NamesAsGitChecksThemTest, BranchAndGitFlowNamesGitRefusesAreRefusedWhileTyped)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Create Branch…")));
    auto* create = shownSheet<CreateBranchWindowController>(controller);
    ASSERT_TRUE(create);
    expectRefused(create, create->branchNameTextField,
                  {{"x.lock", "No part of a name between '/' can end with '.lock'"},
                   {"x/", "Name cannot end with '/'"},
                   {"HEAD", "Name cannot be 'HEAD'"}});
    retype(create->branchNameTextField, "x");
    ASSERT_TRUE(waitFor([&] { return create->submitButton->isEnabled(); }));
    QTest::keyClick(create->branchNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return hasReference(repo, "refs/heads/x"); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(hasReference(repo, "refs/heads/x.lock"));

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "gitFlowMenu"), QStringLiteral("Initialize Git Flow…")));
    auto* flow = shownSheet<GitflowInitController>(controller);
    ASSERT_TRUE(flow);
    expectRefused(flow, flow->developmentBranchTextField,
                  {{"develop.lock", "No part of a name between '/' can end with '.lock'"},
                   {"develop/", "Name cannot end with '/'"}});
    retype(flow->developmentBranchTextField, "develop");
    expectRefused(flow, flow->featurePrefixTextField, {{"feature.lock/", "No part of a name between '/' can end with '.lock'"}});
    retype(flow->featurePrefixTextField, "feature/");
    ASSERT_TRUE(waitFor([&] { return flow->submitButton->isEnabled(); }));
    QTest::mouseClick(flow->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return hasReference(repo, "refs/heads/develop"); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.lines({"config", "gitflow.prefix.feature"}), std::vector<std::string>{"feature/"});
}

TEST_F(NamesAsGitChecksThemTest, FoldersGitWouldMisreadOrRefuseAreRefusedWhileTyped)
{
    setenv("GIT_CONFIG_COUNT", "1", 1);
    setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
    setenv("GIT_CONFIG_VALUE_0", "always", 1);
    TestRepo library;
    library.commitFile("x.txt", "x\n", "lib");
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.addSubmodule(library.path(), "lib");
    repo.git({"commit", "-q", "-m", "add submodule"});
    unsetenv("GIT_CONFIG_COUNT");
    repo.branch("topic");
    const auto before = repo.lines({"worktree", "list", "--porcelain"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    giveWindowCommands();

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menuNamed(controller, "repositoryMenu"), QStringLiteral("Add Worktree…")));
    QPointer<AddWorktreeController> worktree = shownSheet<AddWorktreeController>(controller);
    ASSERT_TRUE(worktree);
    worktree->branchesPopUpButton->setCurrentIndex(worktree->branchesPopUpButton->findText("topic"));
    const QString parent = QFileInfo(QDir::cleanPath(QString::fromStdString(repo.path()))).path();
    expectRefused(worktree, worktree->pathTextField,
                  {{"-wt", "A folder name cannot begin with '-'"},
                   {parent + "/-wt", "A folder name cannot begin with '-'"}});
    QTest::keyClick(worktree->pathTextField, Qt::Key_Return);
    QTest::keyClick(worktree, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !worktree || !worktree->isVisible(); }));
    EXPECT_EQ(repo.lines({"worktree", "list", "--porcelain"}), before);
    EXPECT_FALSE(std::filesystem::exists(parent.toStdString() + "/-wt"));

    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Submodules > lib"}), {"Add New Submodule…"});
    QPointer<AddSubmoduleController> submodule = shownSheet<AddSubmoduleController>(controller);
    ASSERT_TRUE(submodule);
    retype(submodule->repositoryUrlTextField, QString::fromStdString("file://" + library.path()));
    expectRefused(submodule, submodule->folderPathTextField,
                  {{"lib", "'lib' is a submodule already"},
                   {"lib/", "'lib' is a submodule already"},
                   {"lib/inner", "The folder 'lib/inner' is inside the submodule 'lib'"}});
    QTest::keyClick(submodule, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !submodule || !submodule->isVisible(); }));
    EXPECT_EQ(repo.lines({"config", "-f", ".gitmodules", "--get-regexp", "path"}),
              std::vector<std::string>{"submodule.lib.path lib"});
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());

    TempDir target;
    auto* file = tabOf(controller)->mainWindow()->menuBar()->actions().at(1)->menu();
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(file, QStringLiteral("Clone…")));
    auto* clone = shownSheet<CloneController>(controller);
    ASSERT_TRUE(clone);
    retype(clone->urlField->urlTextField, QString::fromStdString("file://" + library.path()));
    const QString folder = QString::fromStdString(target.file("copy"));
    expectRefused(clone, clone->repositoryPathTextField,
                  {{folder + " ", "A folder name cannot begin or end with a space"},
                   {QString::fromStdString(target.file(" copy")), "A folder name cannot begin or end with a space"}});
    retype(clone->repositoryPathTextField, folder);
    ASSERT_TRUE(waitFor([&] { return clone->submitButton->isEnabled(); }));
    QTest::mouseClick(clone->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(target.file("copy/x.txt")); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(QDir(QString::fromStdString(target.path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"copy"});
}

} // namespace
} // namespace krel::test
