#include "CommandsTestSupport.h"

#include "Activity/JobItem.h"
#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanSyncDirectory.h"
#include "Commands/Reset/AbortConflict.h"
#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/ApplyStashController.h"
#include "Commands/Reset/Bisect.h"
#include "Commands/Reset/ResetBranch.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Git/Repository/RepositorySettings.h"
#include "ui/GivenServices.h"
#include "ui/PopupMenus.h"
#include "Sheets/ErrorWindowController.h"
#include "NotificationBar/NotificationBarController.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

namespace krel::test {
namespace {

class AbortAndBisectTest : public CommandsTest {
protected:
    // main and side both change c.txt; side also has a commit that applies cleanly.
    static void makeConflictingSides(TestRepo& repo)
    {
        repo.commit("base", {{"c.txt", "base\n"}, {"a.txt", "a\n"}});
        repo.branch("side");
        repo.commitFile("c.txt", "main\n", "main change");
        repo.checkout("side");
        repo.commitFile("c.txt", "side\n", "side change");
        repo.checkout("main");
    }

    // As above, with a stash "parked" that changes c.txt the way main then moved on from.
    static void parkConflictingStash(TestRepo& repo)
    {
        makeConflictingSides(repo);
        repo.write("c.txt", "stashed\n");
        repo.stash("parked");
        repo.commitFile("c.txt", "moved on\n", "moved on");
    }

    static bool inProgress(TestRepo& repo)
    {
        for (const char* marker : {"MERGE_HEAD", "rebase-merge", "rebase-apply", "CHERRY_PICK_HEAD", "REVERT_HEAD"})
            if (QFileInfo::exists(QString::fromStdString(repo.gitDir() + "/" + marker)))
                return true;
        return !repo.git({"diff", "--name-only", "--diff-filter=U"}).empty();
    }

    // A clone in `folder` whose submodule was never initialised and whose source is gone:
    // updating it fails.
    static TestRepo cloneWithLostSubmodule(const TempDir& folder)
    {
        setenv("GIT_CONFIG_COUNT", "1", 1);
        setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
        setenv("GIT_CONFIG_VALUE_0", "always", 1);
        {
            TestRepo origin;
            TestRepo library;
            library.commit("lib", {{"x.txt", "x\n"}});
            origin.commitFile("a.txt", "a\n", "first");
            origin.addSubmodule(library.path(), "lib/sub");
            origin.git({"commit", "-q", "-m", "add submodule"});
            origin.git({"clone", "-q", origin.path(), folder.file("clone")});
        }
        unsetenv("GIT_CONFIG_COUNT");
        return TestRepo::at(folder.file("clone"));
    }

    // The bar's button clicked once it shows on the bar at its full height: the alert it opens,
    // null when none came.
    static QPointer<QMessageBox> clickInTheBar(RepositoryController* controller, const QString& title, const char* alertName)
    {
        QPointer<QPushButton> button;
        if (!waitFor([&] {
                auto* bar = controller->notificationBarContainer()->findChild<NotificationBarController*>();
                if (!bar || bar->maximumHeight() != bar->targetHeight())
                    return false;
                for (QPushButton* shown : bar->findChildren<QPushButton*>())
                    if (shown->text() == title && shown->isVisible())
                        button = shown;
                return !button.isNull();
            }))
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<QMessageBox> alert;
        waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>(alertName)) && alert->isVisible(); });
        return alert;
    }
    // Return on an alert whose keys start on Cancel: true once it is gone, answered.
    static bool returnCancels(QPointer<QMessageBox>& alert)
    {
        EXPECT_EQ(alert->focusWidget(), alert->button(QMessageBox::Cancel));
        QTest::keyClick(alert->focusWidget(), Qt::Key_Return);
        if (!waitFor([&] { return !alert || !alert->isVisible(); }))
            return false;
        if (alert)
            alert->setObjectName({});
        QCoreApplication::processEvents();
        return true;
    }
    static QPointer<QMessageBox> clickAbortInTheBar(RepositoryController* controller)
    {
        return clickInTheBar(controller, QStringLiteral("Abort"), "abortConflictAlert");
    }

    // What the bar's Abort alert says; the alert is then closed, nothing aborted.
    static QString abortAlertText(RepositoryController* controller)
    {
        QPointer<QMessageBox> alert = clickAbortInTheBar(controller);
        if (!alert)
            return QStringLiteral("no alert");
        const QString text = alert->informativeText();
        alert->setObjectName({});
        alert->close();
        return text;
    }

    // A tab on `repo` whose bisect has HEAD marked bad and `good` good; steps go through `step`.
    RepositoryController* bisectBetween(TestRepo& repo, const std::string& good)
    {
        RepositoryController* controller = openTab(repo);
        if (!controller)
            return nullptr;
        step(controller, Bisect::Action::start);
        step(controller, Bisect::Action::bad);
        repo.git({"checkout", "-q", good});
        step(controller, Bisect::Action::good);
        return controller;
    }

    static void step(RepositoryController* controller, Bisect::Action action)
    {
        Bisect::execute(CommandSupport::hostOf(controller), action);
        EXPECT_TRUE(waitForJobs(controller));
    }

    static RepositoryState stateOf(RepositoryController* controller)
    {
        controller->refreshAll();
        EXPECT_TRUE(waitForRefresh(controller));
        return controller->document()->repositoryStatus()->repositoryState;
    }
};

TEST_F(AbortAndBisectTest, EachStateAsksWithItsOwnTextsAndLeavesNothingInProgress)
{
    struct Case {
        const char* name;
        std::function<void(TestRepo&)> stop; // leaves git stopped in the state
        const char* message;
        const char* button;
    };
    const Case cases[] = {
        {"merge", [](TestRepo& r) { r.tryGit({"merge", "side"}); }, "Do you want to abort the merge?", "Abort merge"},
        {"rebase", [](TestRepo& r) { r.tryGit({"rebase", "side"}); }, "Do you want to abort the rebase?", "Abort rebase"},
        {"cherry-pick", [](TestRepo& r) { r.tryGit({"cherry-pick", "side"}); }, "Do you want to abort cherry-pick?",
         "Abort cherry-pick"},
        {"revert",
         [](TestRepo& r) {
             r.commitFile("c.txt", "again\n", "again");
             r.tryGit({"revert", "--no-edit", "HEAD~1"});
         },
         "Do you want to abort revert?", "Abort revert"},
        {"apply patches",
         [](TestRepo& r) {
             r.git({"format-patch", "-q", "-1", "side", "-o", r.gitDir() + "/patches"});
             r.tryGit({"am", r.gitDir() + "/patches/0001-side-change.patch"});
         },
         "Do you want to abort applying patches?", "Abort AM"},
        {"stash pop",
         [](TestRepo& r) {
             r.write("c.txt", "stashed\n");
             r.stash("parked");
             r.commitFile("c.txt", "moved on\n", "moved on");
             r.tryGit({"stash", "pop"});
         },
         "Do you want to abort applying the stash?", "Abort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        makeConflictingSides(repo);
        c.stop(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        const RepositoryState state = stateOf(controller);
        ASSERT_TRUE(inProgress(repo));
        const auto alert = AbortConflict::alertFor(state);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->button, c.button);
        // Only a real operation goes back to where it started.
        EXPECT_EQ(alert->informativeText.contains("version committed on 'main'"), !strcmp(c.name, "stash pop"))
            << alert->informativeText.toStdString();

        // Cancel changes nothing.
        AbortConflict::execute(CommandSupport::hostOf(controller), state);
        ASSERT_TRUE(chooseInAlert(controller, "abortConflictAlert", "Cancel"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(inProgress(repo));

        AbortConflict::execute(CommandSupport::hostOf(controller), state);
        ASSERT_TRUE(chooseInAlert(controller, "abortConflictAlert", c.button));
        ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
        EXPECT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    }
}

// Aborting a merge keeps the uncommitted changes it did not touch, and the alert says so.
TEST_F(AbortAndBisectTest, AbortedMergeKeepsUntouchedChangesAsTheAlertSays)
{
    TestRepo repo;
    makeConflictingSides(repo);
    repo.write("a.txt", "mine\n");
    repo.tryGit({"merge", "side"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const RepositoryState state = stateOf(controller);
    AbortConflict::execute(CommandSupport::hostOf(controller), state);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>("abortConflictAlert")); }));
    EXPECT_EQ(alert->informativeText(), "Undo the merge; uncommitted changes it did not touch are kept.");
    ASSERT_TRUE(chooseInAlert(controller, "abortConflictAlert", "Abort merge"));
    ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), " M a.txt\n");
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "mine\n");
}

// Aborting throws away what the user changed in the files git stopped in: every operation's
// Abort names those files as git tells them when the alert opens, and only those (not what the
// operation itself put there, nor the unstaged changes a merge's abort keeps). Cancel has the
// keys: Return keeps the edits and the operation.
TEST_F(AbortAndBisectTest, EveryAbortNamesTheEditsMadeSinceTheStopAndReturnKeepsThem)
{
    struct Case {
        const char* name;
        std::function<void(TestRepo&)> stop;
        const char* button;
        bool stageTheEdit;
        // Aborting resets the whole work tree: a change to a file git did not touch goes too.
        bool losesOtherChanges;
        // A pick of the sequence was committed before the stop: aborting takes the branch back over it.
        bool undoesAPick = false;
    };
    const Case cases[] = {
        {"merge", [](TestRepo& r) { r.tryGit({"merge", "side"}); }, "Abort merge", false, false},
        {"merge with the base in its markers",
         [](TestRepo& r) {
             r.git({"config", "merge.conflictStyle", "zdiff3"});
             r.tryGit({"merge", "side"});
         },
         "Abort merge", false, false},
        {"cherry-pick", [](TestRepo& r) { r.tryGit({"cherry-pick", "side"}); }, "Abort cherry-pick", true, false},
        {"cherry-pick of two",
         [](TestRepo& r) {
             r.git({"checkout", "-q", "-b", "pair", "main~1"});
             r.commitFile("b.txt", "b\n", "pair adds b");
             r.commitFile("c.txt", "pair\n", "pair changes c");
             r.checkout("main");
             r.tryGit({"cherry-pick", "pair~1", "pair"});
         },
         "Abort cherry-pick", false, false, true},
        {"revert",
         [](TestRepo& r) {
             r.commitFile("c.txt", "again\n", "again");
             r.tryGit({"revert", "--no-edit", "HEAD~1"});
         },
         "Abort revert", false, false},
        {"rebase", [](TestRepo& r) { r.tryGit({"rebase", "side"}); }, "Abort rebase", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        makeConflictingSides(repo);
        const std::string start = repo.revParse("HEAD");
        c.stop(repo);
        ASSERT_FALSE(repo.git({"diff", "--name-only", "--diff-filter=U"}).empty());
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        const auto expected = AbortConflict::alertFor(stateOf(controller));
        ASSERT_TRUE(expected);
        const QString undone =
            c.undoesAPick ? "\n\nNo branch, tag or remote branch holds it afterwards:\n    " +
                                QString::fromStdString(repo.revParse("HEAD").substr(0, 7)) +
                                " pair adds b (the reflog still holds it, until git expires the entry)"
                          : QString();
        // As git stopped: nothing of the user's is at stake but a pick it committed.
        EXPECT_EQ(abortAlertText(controller), expected->informativeText + undone);

        // The conflict resolved by hand (and staged, as the commit view's Stage does), another file changed.
        repo.write("c.txt", "my resolution\n");
        if (c.stageTheEdit)
            repo.git({"add", "c.txt"});
        repo.write("a.txt", "mine\n");
        QPointer<QMessageBox> alert = clickAbortInTheBar(controller);
        ASSERT_TRUE(alert);
        const QString lost = QStringLiteral("Your changes to these files since git stopped will be lost:\n    ") +
                             (c.losesOtherChanges ? "a.txt\n    c.txt" : "c.txt");
        EXPECT_EQ(alert->informativeText(), expected->informativeText + undone + "\n\n" + lost);
        ASSERT_TRUE(returnCancels(alert));
        EXPECT_TRUE(inProgress(repo));
        EXPECT_EQ(fileBytes(repo.file("c.txt")), "my resolution\n");

        ASSERT_TRUE(abortInBar(controller, c.button));
        ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
        EXPECT_TRUE(waitForJobs(controller));
        EXPECT_EQ(fileBytes(repo.file("c.txt")), repo.git({"show", "HEAD:c.txt"}));
        EXPECT_EQ(repo.git({"status", "--porcelain"}), c.losesOtherChanges ? "" : " M a.txt\n");
        if (c.undoesAPick) {
            EXPECT_EQ(repo.revParse("HEAD"), start);
        }
    }
}

// Skipping a rebase step resets the whole work tree, a cherry-pick's only what it stopped in:
// the bar's Skip names what goes, as git tells it when the alert opens. Cancel has the keys.
TEST_F(AbortAndBisectTest, SkippingAStepNamesTheChangesItThrowsAwayAndReturnKeepsThem)
{
    const struct {
        const char* name;
        std::vector<std::string> stop;
        const char* lost;
        const char* otherFileAfter;
    } cases[] = {
        {"rebase", {"rebase", "side"}, "a.txt\n    c.txt", "a\n"},
        {"cherry-pick", {"cherry-pick", "side"}, "c.txt", "mine\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        makeConflictingSides(repo);
        repo.tryGit(c.stop);
        repo.write("c.txt", "my resolution\n");
        repo.write("a.txt", "mine\n");
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        QPointer<QMessageBox> alert = clickInTheBar(controller, QStringLiteral("Skip"), "skipCommitAlert");
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->informativeText().endsWith(
            "is discarded.\n\nYour changes to these files since git stopped will be lost:\n    " + QString::fromUtf8(c.lost)))
            << alert->informativeText().toStdString();
        ASSERT_TRUE(returnCancels(alert));
        EXPECT_TRUE(inProgress(repo));
        EXPECT_EQ(fileBytes(repo.file("a.txt")), "mine\n");

        alert = clickInTheBar(controller, QStringLiteral("Skip"), "skipCommitAlert");
        ASSERT_TRUE(alert);
        alert->setObjectName({});
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == "Skip Commit")
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
        EXPECT_TRUE(waitForJobs(controller));
        EXPECT_EQ(fileBytes(repo.file("a.txt")), c.otherFileAfter);
    }
}

// Aborting a rebase resets the work tree to the original branch: the edits made at an edit stop
// are named before they go, and Return keeps them.
TEST_F(AbortAndBisectTest, AbortingARebaseAtAnEditStopNamesTheEditsItDiscards)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.commitFile("a.txt", "a2\n", "second");
    const std::string head = repo.revParse("HEAD");
    repo.git({"-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-q", "-i", "HEAD~1"});
    repo.write("b.txt", "edited at the stop\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<QMessageBox> alert = clickAbortInTheBar(controller);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), "Undo the rebase and check out the original branch.\n\n"
                                        "Your changes to these files since git stopped will be lost:\n    b.txt");
    QTest::keyClick(alert->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    if (alert)
        alert->setObjectName({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(inProgress(repo));
    EXPECT_EQ(fileBytes(repo.file("b.txt")), "edited at the stop\n");

    ASSERT_TRUE(abortInBar(controller, "Abort rebase"));
    ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.revParse("HEAD"), head);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

// A rebase that is a step of a paused sync: the sync's folder goes only once git has really
// aborted the rebase; while the rebase is still there, so is the sync that goes on after it.
TEST_F(AbortAndBisectTest, AFailedRebaseAbortKeepsTheSyncWaitingOnIt)
{
    TestRepo repo;
    makeConflictingSides(repo);
    repo.tryGit({"rebase", "side"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const LeanSyncDirectory sync(*controller->document()->gitModule());
    ASSERT_TRUE(sync.create() && sync.write(LeanSyncFile::nextStep, QStringLiteral("1")));
    // git cannot write the index while another git holds its lock: the abort fails.
    const std::string lock = repo.gitDir() + "/index.lock";
    writeFile(lock, "");

    ASSERT_TRUE(abortInBar(controller, "Abort rebase"));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(inProgress(repo));
    EXPECT_TRUE(sync.exists());
    for (ErrorWindowController* sheet : tabOf(controller)->findChildren<ErrorWindowController*>())
        sheet->cancelSheet();

    std::filesystem::remove(lock);
    ASSERT_TRUE(abortInBar(controller, "Abort rebase"));
    ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
    EXPECT_TRUE(waitFor([&] { return !sync.exists(); }));
}

// Stopped on a conflict, the work tree holds what git applied of the stopped commit, which the
// branch still has: only what the user changed since is named as lost.
TEST_F(AbortAndBisectTest, AbortingARebaseStoppedOnAConflictNamesOnlyTheUsersEditsAsLost)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}});
    repo.branch("side");
    repo.commitFile("c.txt", "main\n", "main change");
    repo.checkout("side");
    repo.commit("side one", {{"a.txt", "side a\n"}, {"c.txt", "side\n"}});
    repo.commitFile("a.txt", "side a again\n", "side two");
    repo.tryGit({"rebase", "main"});
    ASSERT_FALSE(repo.git({"diff", "--name-only", "--diff-filter=U"}).empty());
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    EXPECT_EQ(abortAlertText(controller), "Undo the rebase and check out the original branch.");

    repo.write("b.txt", "typed at the stop\n");
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(abortAlertText(controller), "Undo the rebase and check out the original branch.\n\n"
                                          "Your changes to these files since git stopped will be lost:\n    b.txt");
}

// A rebase from the root stopped on a conflict: its abort names none of the rebase's own files as
// lost, and git goes back to the original branch.
TEST_F(AbortAndBisectTest, AbortingARootRebaseListsNothingOfTheRebaseAsLost)
{
    TestRepo repo;
    repo.commit("one", {{"a.txt", "1\n"}, {"c.txt", "c\n"}});
    repo.commitFile("a.txt", "2\n", "two");
    repo.commitFile("b.txt", "b\n", "three");
    const std::string head = repo.revParse("HEAD");
    repo.tryGit({"-c", "sequence.editor=sed -i '1{h;d};2G'", "rebase", "-i", "--root"});
    ASSERT_FALSE(repo.git({"diff", "--name-only", "--diff-filter=U"}).empty());
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    EXPECT_EQ(abortAlertText(controller), "Undo the rebase and check out the original branch.");
    ASSERT_TRUE(abortInBar(controller, "Abort rebase"));
    ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.revParse("HEAD"), head);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

// A stash applied over staged work stops on a conflict; the bar's Abort puts the conflicted file
// back and keeps the staged work, as its alert says, and the stash stays for another try.
TEST_F(AbortAndBisectTest, AbortingAConflictedStashKeepsTheStagedWork)
{
    TestRepo repo;
    parkConflictingStash(repo);
    repo.write("a.txt", "staged work\n");
    repo.git({"add", "a.txt"});
    repo.write("u.txt", "untracked\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const auto& stashes = controller->document()->repositoryData()->stashes->items();
    ASSERT_EQ(stashes.size(), 1u);
    ApplyStash::execute(CommandSupport::hostOf(controller), stashes.front(), false);
    auto* sheet = shownSheet<ApplyStashController>(controller);
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    ASSERT_EQ(repo.git({"status", "--porcelain"}), "M  a.txt\nUU c.txt\n?? u.txt\n");
    ASSERT_TRUE(waitFor([&] { return !stateOf(controller).as<RepositoryState::Ok>(); }));

    ASSERT_TRUE(abortInBar(controller, "Abort"));
    ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "M  a.txt\n?? u.txt\n");
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "staged work\n");
    EXPECT_EQ(fileBytes(repo.file("c.txt")), "moved on\n");
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%s"}), std::vector<std::string>{"On main: parked"});
}

// The Abort of a stash that stopped on a conflict names the conflicted files it resets, and says
// whether a stash still holds what was merged into them, as git tells it when asked; Return keeps
// them.
TEST_F(AbortAndBisectTest, AbortingAConflictedStashNamesItsFilesAndWhetherAStashStillHoldsThem)
{
    TestRepo repo;
    parkConflictingStash(repo);
    repo.tryGit({"stash", "apply"});
    ASSERT_EQ(repo.git({"status", "--porcelain"}), "UU c.txt\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const QString files = "Uncommitted changes in these files will be lost:\n    c.txt\n\n";
    EXPECT_EQ(abortAlertText(controller), "The conflicted files go back to the version committed on 'main'; all "
                                          "other uncommitted changes are kept.\n\n" +
                                              files + "What was merged into them is still in 'stash@{0}'.");

    // Dropped in a terminal: the stash no longer holds them, and the alert, asked anew, says so.
    repo.git({"stash", "drop", "-q"});
    QPointer<QMessageBox> alert = clickAbortInTheBar(controller);
    ASSERT_TRUE(alert);
    // It names the step it undoes: no merge is under way.
    EXPECT_EQ(alert->text(), "Do you want to abort applying the stash?");
    EXPECT_TRUE(alert->informativeText().endsWith(files + "No stash holds what was merged into them: it is lost too."))
        << alert->informativeText().toStdString();
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "UU c.txt\n");
    EXPECT_NE(fileBytes(repo.file("c.txt")).find("stashed"), std::string::npos);
}

TEST_F(AbortAndBisectTest, DraftIsClearedOnlyAfterTheAbortSucceeded)
{
    TestRepo repo;
    makeConflictingSides(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    GitModule& module = *controller->document()->gitModule();
    testWaitsFor([&] { RepositorySettings::saveDraftMessage(module, QStringLiteral("keep me")); });

    // Nothing to abort: git fails, and the draft stays.
    AbortConflict::execute(CommandSupport::hostOf(controller), RepositoryState::AmInProgress{});
    ASSERT_TRUE(chooseInAlert(controller, "abortConflictAlert", "Abort AM"));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_EQ(module.settings().values().draftMessage, "keep me");

    repo.tryGit({"merge", "side"});
    // git has prepared a merge message: the draft is not replaced while it exists.
    AbortConflict::execute(CommandSupport::hostOf(controller), stateOf(controller));
    ASSERT_TRUE(chooseInAlert(controller, "abortConflictAlert", "Abort merge"));
    ASSERT_TRUE(waitFor([&] { return !inProgress(repo); }));
    // The abort runs in order off the tab's job queue: its answer, which clears the draft, comes
    // after git is done.
    EXPECT_TRUE(waitFor([&] { return module.settings().values().draftMessage.isEmpty(); }));
}

TEST_F(AbortAndBisectTest, BisectNamesTheFirstBadCommitAndAbortResetsIt)
{
    TestRepo repo;
    const std::string good = repo.commitFile("n.txt", "1\n", "one");
    repo.commitFile("n.txt", "2\n", "two");
    const std::string bad = repo.commitFile("n.txt", "bad\n", "three");
    repo.commitFile("n.txt", "bad 4\n", "four");
    repo.commitFile("n.txt", "bad 5\n", "five");
    RepositoryController* controller = bisectBetween(repo, good);
    ASSERT_TRUE(controller);
    // Each step marks the commit git checked out; the test knows which side it is on.
    for (int i = 0; i < 5 && errorSheetCount(controller) == 0; ++i) {
        const bool isBad = repo.tryGit({"merge-base", "--is-ancestor", bad, "HEAD"}).exitCode == 0;
        step(controller, isBad ? Bisect::Action::bad : Bisect::Action::good);
    }
    ASSERT_EQ(errorSheetCount(controller), 1);
    EXPECT_TRUE(lastErrorText(controller).contains(QString::fromStdString(bad) + " is the first bad commit"))
        << lastErrorText(controller).toStdString();
    // A result, not a failure.
    auto* sheet = tabOf(controller)->findChild<ErrorWindowController*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), "Bisect Result \u2013 " + tabOf(controller)->title());

    // Abort in the bisect state asks nothing and ends the bisect.
    AbortConflict::execute(CommandSupport::hostOf(controller), stateOf(controller));
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(QString::fromStdString(repo.gitDir() + "/BISECT_LOG")); }));
    EXPECT_TRUE(waitForJobs(controller));
}

TEST_F(AbortAndBisectTest, ABisectResultReadsAsDoneInTheActivityList)
{
    // git names the culprit with status 0, and ends with status 2 when only skipped commits are left.
    for (const bool skipToTheEnd : {false, true}) {
        SCOPED_TRACE(skipToTheEnd ? "only skipped left" : "culprit found");
        TestRepo repo;
        const std::string good = repo.commitFile("n.txt", "1\n", "one");
        repo.commitFile("n.txt", "2\n", "two");
        repo.commitFile("n.txt", "bad\n", "three");
        RepositoryController* controller = bisectBetween(repo, good);
        ASSERT_TRUE(controller);
        for (int i = 0; i < 3 && errorSheetCount(controller) == 0; ++i)
            step(controller, skipToTheEnd ? Bisect::Action::skip : Bisect::Action::bad);
        ASSERT_EQ(errorSheetCount(controller), 1);
        EXPECT_EQ(tabOf(controller)->findChild<ErrorWindowController*>()->windowTitle(),
                  "Bisect Result \u2013 " + tabOf(controller)->title());
        const auto jobs = controller->document()->jobQueue()->jobLogItems([](const Job&) { return true; });
        ASSERT_FALSE(jobs.empty());
        JobItem row(jobs.front());
        row.update();
        EXPECT_FALSE(row.isFailed) << row.statusString.toStdString();
    }
}

TEST_F(AbortAndBisectTest, StartingABisectLeavesUninitialisedSubmodulesAlone)
{
    TempDir folder;
    TestRepo repo = cloneWithLostSubmodule(folder);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(waitFor([&] { return !controller->document()->submodulesToUpdateOnCheckout().empty(); }));

    giveWindowCommands();
    auto* menu = tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menu, QStringLiteral("Start Bisect")));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(repo.gitDir() + "/BISECT_START")); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(repo.file("lib/sub/x.txt"))));
}

TEST_F(AbortAndBisectTest, AbortingABisectLeavesUninitialisedSubmodulesAlone)
{
    TempDir folder;
    TestRepo repo = cloneWithLostSubmodule(folder);
    repo.git({"bisect", "start"});
    repo.git({"bisect", "bad"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(waitFor([&] { return !controller->document()->submodulesToUpdateOnCheckout().empty(); }));

    NotificationBarController* bar = openedBar(controller);
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->abortButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(QString::fromStdString(repo.gitDir() + "/BISECT_LOG")); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.tryGit({"config", "--local", "--get-regexp", "^submodule\\."}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(repo.gitDir() + "/modules/lib/sub")));
}

TEST_F(AbortAndBisectTest, StartBisectDuringABisectKeepsItsMarksAndSaysWhy)
{
    TestRepo repo;
    repo.commitFile("n.txt", "1\n", "one");
    repo.commitFile("n.txt", "2\n", "two");
    repo.git({"bisect", "start"});
    repo.git({"bisect", "bad"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(waitFor([&] {
        const auto& status = controller->document()->repositoryStatus();
        return status && status->repositoryState.as<RepositoryState::BisectInProgress>();
    }));

    giveWindowCommands();
    auto* menu = tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menu, QStringLiteral("Start Bisect")));
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains("already in progress")) << lastErrorText(controller).toStdString();
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_NE(repo.git({"bisect", "log"}).find("git bisect bad"), std::string::npos);
}

TEST_F(AbortAndBisectTest, AFailedSubmoduleUpdateAfterABisectStepShowsGitsOwnMessage)
{
    TempDir folder;
    TestRepo repo = cloneWithLostSubmodule(folder);
    repo.git({"bisect", "start"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(waitFor([&] { return !controller->document()->submodulesToUpdateOnCheckout().empty(); }));
    NotificationBarController* bar = openedBar(controller);
    ASSERT_TRUE(bar);
    QPushButton* bad = bar->button(1);
    ASSERT_EQ(bad->text(), "Bad");

    QTest::mouseClick(bad, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_NE(repo.git({"bisect", "log"}).find("git bisect bad"), std::string::npos);
    const QString shown = lastErrorText(controller);
    EXPECT_FALSE(shown.contains("[Internal bug]")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Failed to clone 'lib/sub' a second time, aborting")) << shown.toStdString();
}

TEST_F(AbortAndBisectTest, ResetItemIsOfferedBelowHeadAndClearsTheDraftOnlyOnSuccess)
{
    TestRepo repo;
    const std::string first = repo.commitFile("a.txt", "1\n", "one");
    const std::string head = repo.commitFile("a.txt", "2\n", "two");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const RevisionHeader header;
    const auto titles = [&](const std::string& sha) {
        QMenu menu;
        ResetBranch::addMenuItems(&menu, controller, {*Sha::fromString(QString::fromStdString(sha)), header, {}, {}, false, false});
        QStringList list;
        for (const QAction* item : menu.actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };
    EXPECT_EQ(titles(head), QStringList());
    EXPECT_EQ(titles(first), (QStringList{"Reset 'main' to Here…", "-"}));
    repo.git({"checkout", "-q", "--detach", head});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(titles(first), (QStringList{"Reset HEAD to Here…", "-"}));

    GitModule& module = *controller->document()->gitModule();
    const auto revision = std::make_shared<const Revision>(*Sha::fromString(QString::fromStdString(first)), header);
    for (const auto& [outcome, draft] : {std::pair{KrelSheetResult::cancel(), "kept"},
                                         std::pair{KrelSheetResult::failure(ResultError(ResultError::Kind::generic, "no")), "kept"},
                                         std::pair{KrelSheetResult::success(), ""}}) {
        testWaitsFor([&] { RepositorySettings::saveDraftMessage(module, QStringLiteral("kept")); });
        bool ended = false;
        recordSheets(outcome);
        onSheetMade = [&ended](KrelSheetController* sheet) {
            EXPECT_TRUE(qobject_cast<ResetBranchWindowController*>(sheet));
            QObject::connect(sheet, &KrelSheetController::sheetEnded, [&ended] { ended = true; });
        };
        ResetBranch::execute(CommandSupport::hostOf(controller), revision);
        ASSERT_TRUE(waitFor([&] { return ended; }));
        ASSERT_TRUE(waitForRefresh(controller));
        EXPECT_TRUE(waitFor([&] { return module.settings().values().draftMessage == draft; }))
            << module.settings().values().draftMessage.toStdString();
    }
    EXPECT_EQ(errorSheetCount(controller), 1);
}

} // namespace
} // namespace krel::test
