/*
 * Exercises the submodule commands on a parent repository with one submodule, from opening and
 * discarding to adding, deleting and the buttons of the diff pane. The fixture makes the library,
 * then the parent that records one of its commits, and the tests compare the submodule's checkout
 * with that recorded commit or look at the parent's status. Questions are answered through their
 * message boxes, found by object name, and since the work goes on after a command returns, the
 * tests poll or wait for jobs before they check results.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Files/DiscardChangedFiles.h"
#include "Commands/Submodule/AddSubmodule.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "Commands/Submodule/RemoveSubmodule.h"
#include "Diff/File/SubmoduleDiffView.h"
#include "Jobs/JobQueue.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>

#include <cstdlib>

namespace krel::test {
namespace {

// A parent whose submodule "lib/sub" comes from a local repository; git clones such a one only
// when told to.
class SubmoduleCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // git reads settings from these numbered variables, here one pair with index 0. Child
        // processes inherit them, so they also reach the clone that git starts for a submodule,
        // and they must be set before addSubmodule below.
        setenv("GIT_CONFIG_COUNT", "1", 1);
        setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
        setenv("GIT_CONFIG_VALUE_0", "always", 1);
        // The ignore rule lets a later test put an ignored file into the submodule and see that a
        // discard spares it.
        library.commit("lib", {{"x.txt", "x\n"}, {".gitignore", "ignored.txt\n"}});
        origin.commitFile("a.txt", "a\n", "first");
        origin.addSubmodule(library.path(), "lib/sub");
        origin.git({"commit", "-q", "-m", "add submodule"});
    }

    TestRepo library;
    TestRepo origin;
};

TEST_F(SubmoduleCommandsTest, UninitialisedSubmoduleIsUpdatedThenOpened)
{
    const TempDir folder;
    const std::string clonePath = folder.file("clone");
    // A plain clone does not fetch submodules: lib/sub starts out empty, and opening it first
    // needs an update.
    origin.git({"clone", "-q", origin.path(), clonePath});
    TestRepo clone = TestRepo::at(clonePath);
    RepositoryController* controller = openTab(clone);
    ASSERT_TRUE(controller);
    const std::string submodulePath = clonePath + "/lib/sub";
    // A tab for the path is not enough; it must also have got as far as showing a repository.
    const auto opened = [&] {
        KrelWindowController* tab = tabShowing(submodulePath);
        return tab && tab->content() == KrelWindowController::Content::repository;
    };

    OpenSubmodule::execute(CommandSupport::hostOf(controller), {Submodule{QStringLiteral("lib/sub"), true}});
    ASSERT_TRUE(waitFor(opened));
    EXPECT_EQ(clone.git({"-C", "lib/sub", "rev-parse", "HEAD"}), origin.git({"rev-parse", "HEAD:lib/sub"}) );
    EXPECT_EQ(errorSheetCount(controller), 0);

    // Already initialised: opened at once, without an update.
    tabShowing(submodulePath)->closeWindow();
    // The old tab has to be gone first, or it would satisfy the next wait for an opened one.
    ASSERT_TRUE(waitFor([&] { return !tabShowing(submodulePath); }));
    OpenSubmodule::execute(CommandSupport::hostOf(controller), {Submodule{QStringLiteral("lib/sub"), true}});
    ASSERT_TRUE(waitFor(opened));
    EXPECT_FALSE(controller->document()->jobQueue()->runningJob(QStringLiteral("Updating submodule")));
}

TEST_F(SubmoduleCommandsTest, DiscardAsksForFilesThenForTheSubmoduleAndLeavesItsStatusEmpty)
{
    origin.write("a.txt", "changed\n");
    // One modified and one untracked file will be lost and must be named in the question; the
    // ignored file must survive.
    origin.write("lib/sub/x.txt", "changed\n");
    origin.write("lib/sub/untracked.txt", "u\n");
    origin.write("lib/sub/ignored.txt", "kept\n");
    RepositoryController* controller = openTab(origin);
    ASSERT_TRUE(controller);
    RecordingStagingSlot slot;
    using Status = ChangedFile::Status;
    DiscardChangedFiles::execute(&slot, CommandSupport::hostOf(controller),
        {ChangedFile(std::nullopt, "a.txt", Status::none, Status::modified, false),
         ChangedFile(std::nullopt, "lib/sub", Status::none, Status::modified, true)});
    ASSERT_TRUE(chooseInAlert(controller, "discardFilesAlert", "Discard"));
    // The file discard leaves the submodule to its own question, which names what goes.
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>("lossConfirmation")) != nullptr; }));
    // While the second question is open, the submodule is still untouched.
    EXPECT_EQ(fileBytes(origin.file("lib/sub/x.txt")), "changed\n");
    EXPECT_EQ(alert->text(), QStringLiteral("Discarding the changes in submodule 'lib/sub' throws your uncommitted changes away."));
    EXPECT_TRUE(alert->informativeText().contains("lib/sub/x.txt")) << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->informativeText().contains("lib/sub/untracked.txt")) << alert->informativeText().toStdString();
    ASSERT_TRUE(chooseInAlert(controller, "lossConfirmation", "Discard Anyway"));
    // The parent's status lists lib/sub as long as the submodule has modified or untracked files,
    // so an empty one covers both repositories' changes.
    ASSERT_TRUE(waitFor([&] { return origin.lines({"status", "--porcelain"}).empty(); }));
    EXPECT_TRUE(origin.lines({"-C", "lib/sub", "status", "--porcelain"}).empty());
    EXPECT_EQ(fileBytes(origin.file("lib/sub/ignored.txt")), "kept\n");
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(slot.taken);
    EXPECT_EQ(errorSheetCount(controller), 0);
}

TEST_F(SubmoduleCommandsTest, AddRefreshesAfterItsSheetAndDeleteRemovesTheSubmodule)
{
    RepositoryController* controller = openTab(origin);
    ASSERT_TRUE(controller);
    recordSheets();
    AddSubmodule::execute(CommandSupport::hostOf(controller));
    EXPECT_EQ(openedSheets, QStringList{"addSubmodule"});
    ASSERT_TRUE(waitForRefresh(controller));

    RemoveSubmodule::execute(CommandSupport::hostOf(controller), QStringLiteral("lib/sub"));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>("removeSubmoduleAlert")); }));
    // The question names the submodule by the last part of its path, "sub" for "lib/sub".
    EXPECT_EQ(alert->text(), QStringLiteral("Are you sure you want to delete submodule 'sub'?"));
    ASSERT_TRUE(chooseInAlert(controller, "removeSubmoduleAlert", "Delete"));
    ASSERT_TRUE(waitForJobs(controller));
    // git config exits with an error when no key matches, so tryGit is used and only the output is
    // judged.
    EXPECT_TRUE(origin.tryGit({"config", "-f", ".gitmodules", "--get-regexp", "path"}).out.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(origin.file("lib/sub/x.txt"))));

    // A submodule that is not there: git's failure is shown.
    RemoveSubmodule::execute(CommandSupport::hostOf(controller), QStringLiteral("lib/none"));
    ASSERT_TRUE(chooseInAlert(controller, "removeSubmoduleAlert", "Delete"));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
}

TEST_F(SubmoduleCommandsTest, DiffPaneButtonsUpdateAndOpenTheShownSubmodule)
{
    RepositoryController* controller = openTab(origin);
    ASSERT_TRUE(controller);
    // The commit the parent records, noted before the submodule's checkout moves on by an empty
    // commit. The update has to lead back to it.
    const std::string recorded = origin.git({"rev-parse", "HEAD:lib/sub"});
    origin.git({"-C", "lib/sub", "commit", "-q", "--allow-empty", "-m", "moved on"});
    // The submodule list loads after the tab opens, so the view is only built once it is there.
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData() && controller->document()->repositoryData()->submodules; }));

    SubmoduleDiffView view(false);
    view.setRepositoryController(controller);
    const ChangedFile file(std::nullopt, "lib/sub", ChangedFile::Status::none, ChangedFile::Status::modified, true);
    SubmoduleDiffContent recordedCommit;
    // git ends its output with a line break, which has to go before the text is read as a hash.
    // The later comparison uses the untrimmed text on both sides.
    recordedCommit.dstSha = Sha::fromString(QString::fromStdString(recorded).trimmed());
    view.show(std::make_shared<SubmoduleCommitsDiffContent>(file, recordedCommit), SubmoduleDiffView::Mode::localChanges);
    ASSERT_FALSE(view.updateSubmoduleButton()->isHidden());
    ASSERT_TRUE(view.updateSubmoduleButton()->isEnabled());
    view.updateSubmoduleButton()->click();
    ASSERT_TRUE(waitFor([&] { return origin.git({"-C", "lib/sub", "rev-parse", "HEAD"}) == recorded; }));

    view.openSubmoduleButton()->click();
    ASSERT_TRUE(waitFor([&] { return tabShowing(origin.file("lib/sub")) != nullptr; }));
    // Lets running jobs finish before the view and the repositories are destroyed.
    ASSERT_TRUE(waitForJobs(controller));
}

} // namespace
} // namespace krel::test
