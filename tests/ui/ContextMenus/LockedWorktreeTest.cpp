// A locked linked worktree is deleted from its sidebar menu once the user forces it.

#include "ContextMenusTestSupport.h"

#include "Commands/Worktree/RemoveWorktreeController.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/CheckBoxClick.h"
#include "ui/ChosenGit.h"
#include "ui/Sheets/ConfirmingAnswer.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <fstream>

namespace krel::test {

namespace {

// Deletes the worktree from its sidebar menu, forced, and waits for the sheet to close.
void deleteForced(SidebarController* sidebar, const std::function<void(RemoveWorktreeController*)>& submitted = {})
{
    QMenu* menu = ContextMenusTest::openSidebarMenu(sidebar, {"Worktrees > app > wt"});
    ASSERT_TRUE(menu);
    ContextMenusTest::choose(menu, {"Delete 'wt'…"});
    QPointer<RemoveWorktreeController> sheet;
    ASSERT_TRUE(waitFor([&] {
        return (sheet = TabTest::tabOf(sidebar->repositoryController())->findChild<RemoveWorktreeController*>())
            && sheet->isVisible();
    }));
    clickCheckBox(sheet->forceCheckbox);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    if (submitted)
        submitted(sheet);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
}

} // namespace

TEST_F(ContextMenusTest, ALockedWorktreeIsDeletedWhenForced)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    repo.git({"worktree", "lock", "--reason", "on a removable disk", parent.file("wt")});
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    QMenu* menu = openSidebarMenu(sidebar, {"Worktrees > app > wt"});
    ASSERT_TRUE(menu);
    choose(menu, {"Delete 'wt'…"});
    QPointer<RemoveWorktreeController> sheet;
    ASSERT_TRUE(waitFor([&] {
        return (sheet = tabOf(sidebar->repositoryController())->findChild<RemoveWorktreeController*>()) && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->statusLabel->text(), "The worktree is locked: on a removable disk. Git deletes it only when forced.");
    clickCheckBox(sheet->forceCheckbox);
    ASSERT_TRUE(sheet->forceCheckbox->isChecked());
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));

    EXPECT_EQ(repo.git({"worktree", "list", "--porcelain"}).find(parent.file("wt")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(parent.file("wt")));
    EXPECT_TRUE(waitFor([&] { return !SidebarTest::sidebarRow(sidebar, "Worktrees > app > wt"); }));
}

// The keys start on Cancel, not on the box that loses the changes; without the box, git's refusal
// comes back as what to do.
TEST_F(ContextMenusTest, AWorktreeWithLocalChangesStartsOnCancelAndSaysHowToForce)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    std::ofstream(parent.file("wt/notes.txt")) << "only copy\n";
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    const auto openSheet = [&] {
        choose(openSidebarMenu(sidebar, {"Worktrees > app > wt"}), {"Delete 'wt'…"});
        QPointer<RemoveWorktreeController> sheet;
        waitFor([&] {
            return (sheet = tabOf(sidebar->repositoryController())->findChild<RemoveWorktreeController*>()) && sheet->isVisible()
                && sheet->statusLabel->isVisible();
        });
        return sheet;
    };
    const auto keys = [](QWidget* sheet, std::initializer_list<Qt::Key> pressed) {
        for (const Qt::Key key : pressed)
            QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet, key);
    };
    const auto worktreeKept = [&] {
        return repo.git({"worktree", "list", "--porcelain"}).find(parent.file("wt")) != std::string::npos
               && std::filesystem::exists(parent.file("wt/notes.txt"));
    };
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
        QPointer<RemoveWorktreeController> sheet = openSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->focusWidget(), sheet->cancelButton.data());
        keys(sheet, {key});
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(worktreeKept());
    }

    QPointer<RemoveWorktreeController> sheet = openSheet();
    ASSERT_TRUE(sheet);
    const QString warning = sheet->statusLabel->text();
    // It names the file, not only how many there are.
    EXPECT_TRUE(warning.startsWith("The worktree has 1 uncommitted file (notes.txt).")) << warning.toStdString();
    // The refusal says so, not only what the sheet said before.
    keys(sheet, {Qt::Key_Tab, Qt::Key_Return});
    ASSERT_TRUE(waitFor([&] { return sheet->statusLabel->text() == "Git did not delete the worktree. " + warning && sheet->cancelButton->isEnabled(); }))
        << sheet->statusLabel->text().toStdString();
    EXPECT_TRUE(sheet->statusLabel->text().contains("Tick \"Delete even with local changes\""));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(worktreeKept());
    clickCheckBox(sheet->forceCheckbox);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Forced, it names the files that go with the folder, and asks.
    QMessageBox* alert = nullptr;
    QWidget* tab = tabOf(sidebar->repositoryController());
    ASSERT_TRUE(waitFor([&] { return (alert = tab->findChild<QMessageBox*>("lossConfirmation")) && alert->isVisible(); }))
        << sheet->statusLabel->text().toStdString();
    EXPECT_EQ(alert->informativeText(), "These untracked files will be deleted for good:\n    notes.txt");
    ASSERT_TRUE(confirmingWhileWaiting(tab, QStringLiteral("lossConfirmation"), [&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_FALSE(std::filesystem::exists(parent.file("wt")));
}

// The sheet's look for local changes runs git status in the worktree, which writes the worktree's
// index under .git/worktrees: beside the removal, git could not delete that folder.
TEST_F(ContextMenusTest, AWorktreeIsDeletedOnlyOnceTheLookForLocalChangesEnded)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    repo.git({"worktree", "lock", parent.file("wt")});
    const std::string looking = parent.file("looking"), released = parent.file("released"),
                      looked = parent.file("looked"), overlaps = parent.file("overlaps");
    // Only the sheet's own look waits: the check of what a forced delete loses comes after it.
    const ChosenGit git("case \" $* \" in\n"
                        "  *\"/wt status \"*) if [ ! -e '" + released + "' ] && [ ! -e '" + looking + "' ]; then touch '" + looking + "'; n=0;"
                        " while [ ! -e '" + released + "' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done;"
                        " /usr/bin/git \"$@\"; s=$?; touch '" + looked + "'; exit $s; fi;;\n"
                        "  *\" worktree remove \"*) [ -e '" + looking + "' ] && [ ! -e '" + looked + "' ]"
                        " && echo overlap >> '" + overlaps + "';;\n"
                        "esac\n");
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    deleteForced(sidebar, [&](RemoveWorktreeController* sheet) {
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(looking); }));
        ASSERT_TRUE(waitFor([&] { return sheet->statusLabel->text() == "Deleting…"; }));
        std::ofstream{released};
    });

    EXPECT_FALSE(std::filesystem::exists(overlaps));
    EXPECT_FALSE(std::filesystem::exists(repo.file(".git/worktrees/wt")));
    EXPECT_TRUE(waitFor([&] { return !SidebarTest::sidebarRow(sidebar, "Worktrees > app > wt"); }));
}

// Git can fail after it deleted the worktree's folder; the sidebar then shows what is left.
TEST_F(ContextMenusTest, AWorktreeDeletionThatFailsHalfWayRefreshesTheSidebar)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    repo.git({"worktree", "lock", parent.file("wt")});
    const ChosenGit git("case \" $* \" in *\" worktree remove \"*) /usr/bin/git \"$@\";"
                        " echo \"error: failed to delete '.git/worktrees/wt': Directory not empty\" >&2; exit 1;; esac\n");
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    deleteForced(sidebar);

    EXPECT_FALSE(std::filesystem::exists(parent.file("wt")));
    EXPECT_TRUE(waitFor([&] { return !SidebarTest::sidebarRow(sidebar, "Worktrees > app > wt"); }));
}

// Deleted from its own tab, the worktree's tab gives way to its repository's, and the sheet's end
// gives the window's Repository menu back, its submenus too, though the sheet's tab is gone.
TEST_F(ContextMenusTest, AWorktreeDeletedFromItsOwnTabShowsItsRepositoryAndLeavesTheMenuEnabled)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.addWorktree(parent.file("wt"), "topic");
    TestRepo other = TestRepo::initIn(parent, "other");
    other.commitFile("o.txt", "o\n", "other");
    runCommands = true;
    SidebarController* app = openSidebar(repo.path());
    ASSERT_TRUE(app);
    const GitModulePtr appModule = app->repositoryController()->document()->gitModule();
    KrelWindowController* worktreeTab = open(parent.file("wt"), appModule);
    ASSERT_TRUE(worktreeTab);
    // A neighbour on the other side, which the window would show by itself.
    ASSERT_TRUE(open(other.path(), worktreeTab->repositoryController()->document()->gitModule()));
    MainWindow* window = worktreeTab->mainWindow();
    ASSERT_EQ(window->tabWidget()->indexOf(worktreeTab), 1);
    window->selectWindow(worktreeTab);
    SidebarController* own = loadedSidebar(worktreeTab);
    ASSERT_TRUE(own);

    QMenu* menu = openSidebarMenu(own, {"Worktrees > app > wt"});
    ASSERT_TRUE(menu);
    choose(menu, {"Delete 'wt'…"});
    QPointer<RemoveWorktreeController> sheet;
    ASSERT_TRUE(waitFor([&] { return (sheet = worktreeTab->findChild<RemoveWorktreeController*>()) && sheet->isVisible(); }));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet && window->tabWidget()->count() == 2; }));

    EXPECT_FALSE(std::filesystem::exists(parent.file("wt")));
    EXPECT_EQ(window->selectedWindow(), tabOf(app->repositoryController()));
    QMenu* repository = window->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    ASSERT_TRUE(repository);
    for (const char* name : {"gitLfsMenu", "gitFlowMenu"}) {
        QMenu* submenu = repository->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_TRUE(submenu) << name;
        EXPECT_TRUE(submenu->menuAction()->isEnabled()) << name;
    }
}

} // namespace krel::test
