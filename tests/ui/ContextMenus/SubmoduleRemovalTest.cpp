// Deleting a submodule from its sidebar menu: what would be lost is said before anything is done.

#include "ContextMenusTestSupport.h"

#include "Sheets/ErrorWindowController.h"
#include "support/SubmoduledRepo.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace krel::test {
namespace {

// Polls by object name, since the box comes up some time after the menu choice. The predicate
// stores each lookup in `alert`, so when the wait gives up the caller gets null and has to assert
// before using it.
QMessageBox* openAlert(RepositoryController* controller)
{
    QMessageBox* alert = nullptr;
    waitFor([&] { return (alert = TabTest::tabOf(controller)->findChild<QMessageBox*>("removeSubmoduleAlert")) != nullptr; });
    return alert;
}

// Searches the tab afresh on each call, so a polled count follows sheets as they are created.
// Hidden sheets count too, because findChildren does not look at visibility.
QList<ErrorWindowController*> errorSheets(RepositoryController* controller)
{
    return TabTest::tabOf(controller)->findChildren<ErrorWindowController*>();
}

} // namespace

TEST_F(ContextMenusTest, ASubmoduleWithChangesIsNotDeletedAndAStagedOneIsDeletedWhole)
{
    SubmoduledRepo fixture("libs/libb");
    TestRepo& repo = fixture.repo;
    repo.addSubmodule("file://" + fixture.library.path(), "libs/fresh"); // staged only
    // One tracked file changed and one untracked file added: together they make the "2 uncommitted
    // files (lib.txt, new.txt)" of the refusal below.
    repo.write("libs/libb/lib.txt", "changed\n");
    repo.write("libs/libb/new.txt", "untracked\n");
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();

    QMenu* menu = openSidebarMenu(sidebar, {"Submodules > libs > libb"});
    ASSERT_TRUE(menu);
    choose(menu, {"Delete 'libs/libb'…"});
    // Waiting for exactly one sheet is also what makes the front() calls below valid.
    ASSERT_TRUE(waitFor([&] { return errorSheets(controller).size() == 1; }));
    EXPECT_EQ(errorSheets(controller).front()->error().description(),
              "Submodule 'libs/libb' was not deleted: deleting it would lose 2 uncommitted files (lib.txt, new.txt). "
              "Commit, stash or discard them first.");
    // The refusal comes in place of the question: with changes present, the confirmation box must
    // not turn up beside the error.
    EXPECT_FALSE(tabOf(controller)->findChild<QMessageBox*>("removeSubmoduleAlert"));
    EXPECT_EQ(fileBytes(repo.file("libs/libb/new.txt")), "untracked\n");
    // `git config --get` prints one line for a key that is set, so a size of 1 means the submodule
    // is still registered.
    EXPECT_EQ(repo.lines({"config", "--get", "submodule.libs/libb.url"}).size(), 1u);
    errorSheets(controller).front()->close();

    menu = openSidebarMenu(sidebar, {"Submodules > libs > fresh"});
    ASSERT_TRUE(menu);
    choose(menu, {"Delete 'libs/fresh'…"});
    QMessageBox* alert = openAlert(controller);
    ASSERT_TRUE(alert);
    // The question carries only the last part of the path, 'fresh', while the informative text
    // gives the whole 'libs/fresh'.
    EXPECT_EQ(alert->text(), "Are you sure you want to delete submodule 'fresh'?");
    EXPECT_EQ(alert->informativeText(), "Do you want to delete submodule 'libs/fresh'? Its folder is deleted, and it "
                                        "is taken out of .gitmodules and the index.");
    // openAlert finds boxes by this name, so clearing it keeps an answered box from being taken
    // for a new one while it still exists.
    alert->setObjectName(QString());
    alert->buttons().front()->click();
    // The folder and the index entry are waited for separately, as one may be gone before the
    // other. The config checks after them read once, without waiting.
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(QString::fromStdString(repo.file("libs/fresh"))); }));
    ASSERT_TRUE(waitFor([&] { return repo.lines({"ls-files", "--", "libs/fresh"}).empty(); }));
    // git exits with an error when the key is absent, which is the wanted outcome here, so only
    // the empty output is compared.
    EXPECT_TRUE(repo.tryGit({"config", "--get", "submodule.libs/fresh.url"}).out.empty());
    EXPECT_TRUE(repo.tryGit({"config", "-f", ".gitmodules", "--get", "submodule.libs/fresh.path"}).out.empty());
    // One status line for the neighbour shows that deleting 'libs/fresh' left 'libs/libb' in
    // place.
    EXPECT_EQ(repo.lines({"submodule", "status", "--", "libs/libb"}).size(), 1u);
}

} // namespace krel::test

namespace krel::test {

// A commit made on no branch of the submodule would be reachable only from its reflog after the
// update: the alert names it, Return keeps it checked out, Update checks out the recorded commit.
TEST_F(ContextMenusTest, UpdatingASubmoduleOffACommitOnNoBranchNamesItFirst)
{
    SubmoduledRepo fixture("libs/libb");
    TestRepo& repo = fixture.repo;
    TestRepo inside = TestRepo::at(repo.file("libs/libb"));
    // Has to be read before the commit below moves HEAD; the last check compares against it.
    const std::string recorded = inside.revParse("HEAD");
    // Detached, HEAD alone moves with the next commit. On a branch, the commit would stay
    // reachable through that branch and there would be no loss to name.
    inside.git({"checkout", "-q", "--detach"});
    inside.commitFile("lib.txt", "on no branch\n", "lost work");
    const std::string lost = inside.revParse("HEAD");
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    // Asks for a visible box, not just an existing one, since the box of the first round may still
    // be a hidden child of the tab when the second is awaited.
    const auto alertShown = [&] {
        QMessageBox* alert = nullptr;
        waitFor([&] {
            alert = TabTest::tabOf(controller)->findChild<QMessageBox*>("lossConfirmation");
            return alert && alert->isVisible();
        });
        return alert;
    };

    choose(openSidebarMenu(sidebar, {"Submodules > libs > libb"}), {"Update 'libs/libb'"});
    // QPointer turns null when the box is destroyed, so the wait after Return accepts both a
    // hidden and a deleted box.
    QPointer<QMessageBox> alert = alertShown();
    ASSERT_TRUE(alert);
    // The commit is expected as the first seven digits of its hash, a space and its subject, in
    // the form "1a2b3c4 lost work".
    EXPECT_TRUE(alert->informativeText().contains(QString::fromStdString(lost.substr(0, 7) + " lost work")))
        << alert->informativeText().toStdString();
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    EXPECT_EQ(inside.revParse("HEAD"), lost);

    choose(openSidebarMenu(sidebar, {"Submodules > libs > libb"}), {"Update 'libs/libb'"});
    alert = alertShown();
    ASSERT_TRUE(alert);
    alert->setObjectName({});
    QTest::mouseClick(alert->buttons().constFirst(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return inside.revParse("HEAD") == recorded; }));
}

} // namespace krel::test
