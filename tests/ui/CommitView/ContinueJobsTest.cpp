/*
 * Drives the commit view's button through the end of a stopped rebase, using real repositories
 * that git itself has brought to a conflict. A test prepares the repository, opens it in a tab,
 * resolves the conflict through git or the view's own menu, clicks, and then reads the outcome
 * back from git and the disk. The click starts work that outlasts it, so a test waits for
 * committingInProgress() to fall and then for the controller's jobs before it looks at the
 * results. The later tests add the questions asked about emptied commits, squash groups, a user's
 * editor, and a sync that paused on the rebase.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "Commands/CommandSupport.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Commands/LeanBranching/LeanBranchingSync.h"
#include "ui/Commands/LeanSyncFixture.h"
#include "InteractiveRebase/RebaseInteractive.h"
#include "InteractiveRebase/RebaseInteractiveController.h"
#include "NotificationBar/NotificationBarController.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/HelperBus.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <iterator>

namespace krel::test {
namespace {

// The ASSERT in here ends only this helper, not the test that called it: after a failed open the
// test runs on without the file.
void writeSyncFile(const TestRepo& repo, const char* name, const QByteArray& content)
{
    // QFile creates a file but not its folders, so the whole chain has to exist before the open.
    QDir().mkpath(QString::fromStdString(repo.gitDir() + "/krel/sync"));
    QFile file(QString::fromStdString(repo.gitDir() + "/krel/sync/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file and an empty one both come back as an empty array. Callers compare with non-empty
// content, so either one fails the comparison.
QByteArray syncFileText(const TestRepo& repo, const char* name)
{
    QFile file(QString::fromStdString(repo.gitDir() + "/krel/sync/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A rebase of other onto main stopped at its conflict, resolved and staged.
void makeResolvedRebase(TestRepo& repo)
{
    makeDivergedA(repo);
    // git leaves a conflicted rebase with a failing exit code, hence tryGit here and git for the
    // steps that have to succeed.
    repo.tryGit({"rebase", "main"});
    repo.write("a.txt", "resolved\n");
    // Adding the file replaces its conflict entries in the index with the resolved one. Until then
    // git refuses to continue.
    repo.git({"add", "a.txt"});
}

using ContinueJobsTest = StagingTest;

TEST_F(ContinueJobsTest, ContinueRebaseFinishesTheRebaseAndEmptiesTheMessage)
{
    TestRepo repo;
    makeResolvedRebase(repo);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->commitButton()->text(), "Continue Rebase");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    // click() runs its handlers before it returns. The two checks below therefore see the view
    // before the event loop turns again: it has to be marked busy and its message locked within
    // the click itself.
    view->commitButton()->click();
    EXPECT_TRUE(view->committingInProgress());
    EXPECT_TRUE(view->messageTextView()->isReadOnly());
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    // The end of committing is not the end of the work it set off; the repository and the view are
    // read once the jobs are done too.
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    // git keeps this folder for as long as the rebase is stopped, so its absence shows that the
    // rebase ended and not just one step of it.
    EXPECT_FALSE(QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists());
    // The log is newest first: the replayed commit now sits on top of main's.
    EXPECT_EQ(repo.git({"log", "-2", "--format=%s"}), "other change\nmain change\n");
    EXPECT_TRUE(view->messageTextView()->string().isEmpty());
    EXPECT_FALSE(view->amendCheckBox()->isChecked());
    EXPECT_EQ(view->commitButton()->text(), "Commit");
}

// A failed continue has to leave everything ready for another try: one error sheet, the rebase
// still stopped where it was, and a button that can be pressed again.
TEST_F(ContinueJobsTest, FailedContinueShowsTheErrorAndFreesTheButton)
{
    TestRepo repo;
    makeResolvedRebase(repo);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    // Another git holds the index: the continue cannot commit.
    repo.write(".git/index.lock", "");
    view->commitButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    EXPECT_EQ(errorSheetCount(view->repositoryController()), 1);
    EXPECT_TRUE(QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists());
    repo.remove(".git/index.lock");
    EXPECT_TRUE(view->commitButton()->isEnabled());
}

// topic's commits replayed onto main; the first one conflicts with main over f.txt.
struct ConflictingTopic {
    TestRepo repo;
    // The order of the steps makes the conflict. topic branches off at "base", then main and topic
    // each change the same line of f.txt. The constructor ends with topic checked out, because a
    // plain "git rebase main" replays the current branch.
    ConflictingTopic(const std::vector<std::string>& laterSubjects)
    {
        // wip.txt is tracked from the start, so a later edit to it is a local change that a rebase
        // has to stash.
        repo.commit("base", {{"f.txt", "base\n"}, {"wip.txt", "clean\n"}});
        repo.branch("topic");
        repo.commit("main edits f", {{"f.txt", "main\n"}});
        repo.checkout("topic");
        repo.commit("topic edits f", {{"f.txt", "topic\n"}});
        // Each later commit adds a file of its own, such as second.txt holding "second", so it
        // replays without a conflict whatever became of the first commit.
        for (const std::string& subject : laterSubjects)
            repo.commit(subject, {{subject + ".txt", subject + "\n"}});
    }
    // Looks at the disk on each call, so it can serve as the condition of a wait.
    bool inProgress() const { return QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists(); }
};

// Taking main's side of the conflict leaves the step with nothing to commit: the Continue button
// asks what becomes of the commit, which git would drop unsaid. Dropped, the later commits are
// replayed without it; kept, it stays as an empty commit; changes stashed at the start come back.
TEST_F(ContinueJobsTest, ContinuingAConflictResolvedToTheUpstreamAsksToDropOrKeepTheCommit)
{
    const struct {
        const char* name;
        std::vector<std::string> later;
        bool autostash;
        bool keep;
    } cases[] = {
        {"a commit before others", {"second", "third"}, false, false},
        {"the last commit", {}, false, false},
        {"with the local changes stashed", {"second"}, true, false},
        {"kept empty", {"second"}, false, true},
    };
    // Written before the first tab opens, so the lists of every case start in this layout.
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ConflictingTopic topic(test.later);
        TestRepo& repo = topic.repo;
        // The edit comes before the rebase: git refuses to start over a changed tracked file
        // unless it is told to stash it.
        if (test.autostash)
            repo.write("wip.txt", "mine\n");
        repo.tryGit(test.autostash ? std::vector<std::string>{"rebase", "--autostash", "main"}
                                   : std::vector<std::string>{"rebase", "main"});
        // tryGit lets a failure pass, so this confirms that the rebase stopped at its conflict and
        // did not fail to start.
        ASSERT_TRUE(topic.inProgress());
        RepositoryController* controller = openTab(repo);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitFor([&] { return listFile(view, false, "f.txt").has_value(); }));
        chooseInListMenu(view, true, "f.txt", "Resolve Using 'main'");
        // "ls-files -u" prints the unmerged index entries; no output means that the index holds
        // the resolution.
        ASSERT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); }));
        // The index can be resolved before the view has caught up with it, so the staging and the
        // button are waited for separately before the click.
        ASSERT_TRUE(waitForStaging(view));
        ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
        ASSERT_EQ(view->commitButton()->text(), "Continue Rebase");
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        // The pointer turns null when the alert is destroyed, which is how the wait further down
        // notices that it has gone.
        QPointer<QMessageBox> alert;
        ASSERT_TRUE(waitFor([&] {
            return (alert = tabOf(controller)->findChild<QMessageBox*>("emptiedStepAlert")) && alert->isVisible();
        }));
        EXPECT_EQ(alert->text(), "'topic edits f' has no changes left");
        // The keys start on Cancel: nothing goes before the user chose.
        EXPECT_EQ(alert->focusWidget(), alert->button(QMessageBox::Cancel));
        // While the question is open the rebase has not moved, so Cancel still has something to go
        // back to.
        EXPECT_TRUE(topic.inProgress());
        const QString answer = test.keep ? "Keep Empty Commit" : "Drop Commit";
        // The button is found by its label, the one thing that tells the two answers apart here.
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !alert; }));
        // Both conditions are needed: the view has to be free again and git has to have replayed
        // the remaining commits.
        ASSERT_TRUE(waitFor([&] { return !view->committingInProgress() && !topic.inProgress(); }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        // Built in the order of git log, newest first. Later commits {second, third} become
        // {third, second}; a kept commit is the oldest of the replayed ones, so it is appended at
        // the end.
        std::vector<std::string> expected(test.later.rbegin(), test.later.rend());
        if (test.keep)
            expected.push_back("topic edits f");
        EXPECT_EQ(repo.lines({"log", "--format=%s", "main..topic"}), expected);
        // Going back as many commits as expected has to land on main, so nothing extra lies
        // between. With the last commit dropped the list is empty, and topic~0, the branch itself,
        // equals main.
        EXPECT_EQ(repo.git({"rev-parse", "topic~" + std::to_string(expected.size())}), repo.git({"rev-parse", "main"}));
        EXPECT_EQ(fileBytes(repo.file("f.txt")), "main\n");
        EXPECT_EQ(fileBytes(repo.file("wip.txt")), test.autostash ? "mine\n" : "clean\n");
        // An autostash that could not be applied would stay behind as a stash entry.
        EXPECT_EQ(repo.git({"stash", "list"}), "");
        // The blank in front of the M is the index column: the change comes back unstaged, as it
        // was made.
        EXPECT_EQ(repo.git({"status", "--porcelain"}), test.autostash ? " M wip.txt\n" : "");
    }
}

// An emptied step of a squash group, kept or dropped, leaves the group with the message the rebase
// gave it, on top of the upstream. Dropped (or skipped in the bar), the step that heads the group
// hands it to the next one, which git would otherwise fold into the commit before it (the
// upstream's own); the alert says so. An emptied squash step goes on from the commit it was to
// fold into.
TEST_F(ContinueJobsTest, AnEmptiedStepOfASquashGroupLeavesTheGroupItsMessage)
{
    HelperBus bus; // the rebase's editor hands its list to the sheet
    // The ending expected in the alert when the emptied step heads the group. It names "second"
    // because that is the step left to carry the group on.
    const char* headsTheGroup = "\n\nIt heads a squash group: dropped, 'second' carries the group on with the group's message.";
    const struct {
        const char* name;
        bool emptiedHeadsTheGroup;
        // The answer also steers the test: "Skip Commit" goes through the notification bar, the
        // other two through the commit button, and null expects no alert at all.
        const char* answer; // none: git asks nothing
        const char* note;
    } cases[] = {
        {"the group's first step kept empty", true, "Keep Empty Commit", headsTheGroup},
        {"the group's first step dropped", true, "Drop Commit", headsTheGroup},
        {"a squash step emptied", false, nullptr, ""},
        {"the group's first step skipped in the bar", true, "Skip Commit", ""},
    };
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // main and the conflicting step both edit f.txt; the group is "first" with "second" squashed in.
        TestRepo repo;
        repo.commit("base", {{"f.txt", "base\n"}});
        repo.branch("topic");
        repo.commit("main edits f", {{"f.txt", "main\n"}});
        repo.checkout("topic");
        // The flag decides which commit meets main's f.txt. When true, "first" conflicts and
        // "second" adds g.txt; when false they swap, and the conflict comes at the squash step.
        // The surviving change is g.txt either way.
        repo.commit("first", {{test.emptiedHeadsTheGroup ? "f.txt" : "g.txt", "first\n"}});
        repo.commit("second", {{test.emptiedHeadsTheGroup ? "g.txt" : "f.txt", "second\n"}});
        const auto inProgress = [&] { return QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists(); };
        RepositoryController* controller = openTab(repo);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        const auto& references = controller->document()->repositoryData()->references;
        RebaseInteractive::execute(controller, references->activeBranch(),
                                   Sha::fromString(QString::fromStdString(repo.revParse("main"))),
                                   InteractiveRebaseAction::SelectFirst{});
        auto* sheet = shownSheet<RebaseInteractiveController>(controller);
        ASSERT_TRUE(sheet);
        // The list is filled after the sheet is shown, so both commits have to be there before a
        // row is chosen.
        ASSERT_TRUE(waitFor([&] { return sheet->todoList().size() == 2 && sheet->submitButton->isEnabled(); }, 30000));
        // The key acts on the selected row of the focused table. The group folds "second" into
        // "first", so row 0 has to be the newer commit.
        sheet->todoTableView->selectRow(0);
        sheet->todoTableView->setFocus();
        QTest::keyClick(sheet->todoTableView, Qt::Key_S);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        // The rebase folder exists from early in the rebase, before the conflict, so the unmerged
        // entries are needed to tell that it has stopped.
        ASSERT_TRUE(waitFor([&] { return inProgress() && !repo.git({"ls-files", "-u"}).empty(); }, 30000));
        // The Conflicts sheet, closed as the user closes it.
        QPointer<ErrorWindowController> conflicts;
        ASSERT_TRUE(waitFor([&] { return (conflicts = tabOf(controller)->findChild<ErrorWindowController*>()) != nullptr; }));
        ASSERT_TRUE(waitFor([&] { return conflicts->isVisible(); }));
        // The key goes to the widget with the focus if there is one, and otherwise to the window.
        QTest::keyClick(conflicts->focusWidget() ? conflicts->focusWidget() : conflicts.data(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !conflicts || !conflicts->isVisible(); }));
        controller->refreshAll();
        ASSERT_TRUE(waitForRefresh(controller));

        // The null check comes first, because building a std::string from a null pointer is
        // undefined.
        const bool skip = test.answer && std::string(test.answer) == "Skip Commit";
        if (skip) {
            // The bar as it is now, open to its full height: a refresh may make it anew.
            QPointer<QPushButton> skipButton;
            ASSERT_TRUE(waitFor([&] {
                auto* bar = controller->notificationBarContainer()->findChild<NotificationBarController*>();
                // A bar with no height, or one still growing, would move under the mouse; the wait
                // goes on until its height equals its target.
                if (!bar || bar->targetHeight() == 0 || bar->maximumHeight() != bar->targetHeight())
                    return false;
                for (QPushButton* button : bar->findChildren<QPushButton*>())
                    if (button->text() == "Skip" && button->isVisible())
                        skipButton = button;
                return !skipButton.isNull();
            }));
            QTest::mouseClick(skipButton, Qt::LeftButton);
        } else {
            // The conflict resolved to what HEAD holds: nothing of the step is left.
            ASSERT_TRUE(waitFor([&] { return listFile(view, false, "f.txt").has_value(); }));
            // The menu names the side by what HEAD is at that step. A conflict in the first step
            // happens on main's own tip; one in the second happens on the already replayed
            // "first", which has no branch name.
            chooseInListMenu(view, true, "f.txt",
                             test.emptiedHeadsTheGroup ? "Resolve Using 'main'" : "Resolve Using 'HEAD'");
            ASSERT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); }));
            ASSERT_TRUE(waitForStaging(view));
            ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
            QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        }
        if (test.answer) {
            const char* name = skip ? "skipCommitAlert" : "emptiedStepAlert";
            QPointer<QMessageBox> alert;
            ASSERT_TRUE(waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>(name)) && alert->isVisible(); }));
            // The skip alert is a different question and is not held to this wording. In the other
            // two cases the whole note has to follow the question.
            if (!skip) {
                EXPECT_TRUE(alert->informativeText().endsWith("with its message?" + QString::fromUtf8(test.note)))
                    << alert->informativeText().toStdString();
            }
            for (QAbstractButton* button : alert->buttons())
                if (button->text() == test.answer)
                    QTest::mouseClick(button, Qt::LeftButton);
        }
        // Without an alert, as with the emptied squash step, the click alone has to bring the
        // rebase to its end.
        ASSERT_TRUE(waitFor([&] { return !view->committingInProgress() && !inProgress(); }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        // One commit with both messages. %B prints the message with its own line end and the log
        // adds another, hence the two at the close.
        EXPECT_EQ(repo.git({"log", "--format=%B", "main..topic"}), "first\n\nsecond\n\n");
        // The parent is main's untouched tip: the group was not folded into the upstream's commit.
        EXPECT_EQ(repo.revParse("topic~1"), repo.revParse("main"));
        EXPECT_EQ(repo.git({"diff", "--name-only", "main", "topic"}), "g.txt\n");
    }
}

// A user's GIT_EDITOR outranks git's configuration: the continue of an interactive rebase, which
// asks for the resolved commit's message, failed on it (or waited for an editor nobody saw).
TEST_F(ContinueJobsTest, ContinueTakesTheMessageFromTheAppWhateverEditorTheUserSet)
{
    ConflictingTopic topic({"second"});
    TestRepo& repo = topic.repo;
    repo.tryGit({"-c", "sequence.editor=true", "rebase", "-i", "main"});
    ASSERT_TRUE(topic.inProgress());
    repo.write("f.txt", "resolved\n");
    repo.git({"add", "f.txt"});
    // Child processes inherit this, and the command "false" always fails: a continue that let git
    // use it could not commit. It is set after the repository is ready and before the tab opens.
    qputenv("GIT_EDITOR", "false");
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
    ASSERT_EQ(view->commitButton()->text(), "Continue Rebase");
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(controller));
    // The variable belongs to the whole process, so it is taken back once the jobs that had to
    // withstand it are done.
    qunsetenv("GIT_EDITOR");
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_FALSE(topic.inProgress());
    EXPECT_EQ(repo.git({"log", "--format=%s", "main..topic"}), "second\ntopic edits f\n");
    // topic~1 is the continued commit, and it has to hold the resolution staged before the click.
    EXPECT_EQ(repo.git({"show", "topic~1:f.txt"}), "resolved\n");
}

// The commit view continues the sync's rebase and the sync after it, as the toolbar's item would.
TEST_F(ContinueJobsTest, ContinuedRebaseFinishesThePausedSync)
{
    auto f = LeanSyncFixture::make({.conflicting = true});
    TestRepo& clone = *f->clone;
    RepositoryController* controller = openTab(clone);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    LeanBranchingSync::execute(CommandSupport::hostOf(controller));
    ASSERT_TRUE(waitForJobs(controller));
    // The sync stops at the conflict and reports it once. That sheet is still counted at the end,
    // where a count of 1 means that no second error came.
    ASSERT_EQ(errorSheetCount(controller), 1);
    // The step to resume at is on disk while the rebase waits; the continue has to pick the sync
    // up from there.
    ASSERT_EQ(f->syncFile("next-step"), "2");

    clone.write("c.txt", "resolved\n");
    clone.git({"add", "c.txt"});
    // The conflict was resolved by git outside the app, so the view learns of it through a
    // refresh.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    ASSERT_EQ(view->commitButton()->text(), "Continue Rebase");
    view->commitButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 1) << lastErrorText(controller).toStdString();
    f->expectSynced();
    EXPECT_EQ(clone.git({"show", "feature:c.txt"}), "resolved\n");
    std::ifstream dirty(clone.file("a.txt"));
    // The local change set aside for the sync is back in the work tree, and the next check finds
    // no stash left over.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dirty), {}), "dirty\n");
    EXPECT_EQ(clone.git({"stash", "list"}), "");
}

TEST_F(ContinueJobsTest, ContinuedRebaseRunsTheRecordedSyncStep)
{
    // The recorded step is taken only in its exact form: "6" is refused, and so is "4" followed by
    // a line end. The rebase itself finishes in all three cases; the difference lies in what
    // becomes of the sync.
    const struct {
        QByteArray nextStep;
        bool finishes;
    } cases[] = {
        // Nothing to update: step 4 moves on to 5, which ends the sync.
        {"4", true},
        {"6", false},
        {"4\n", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.nextStep.toStdString());
        TestRepo repo;
        makeResolvedRebase(repo);
        // No sync was run here. The file alone makes the stopped rebase look like part of one, and
        // it is in place before the tab opens.
        writeSyncFile(repo, "next-step", test.nextStep);
        RepositoryController* controller = openTab(repo);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        view->commitButton()->click();
        ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_FALSE(QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists());
        const bool folderLeft = QDir(QString::fromStdString(repo.gitDir() + "/krel/sync")).exists();
        if (test.finishes) {
            EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
            EXPECT_FALSE(folderLeft);
        } else {
            EXPECT_TRUE(lastErrorText(controller).contains("Invalid sync directory. Cannot read next step"))
                << lastErrorText(controller).toStdString();
            EXPECT_TRUE(folderLeft);
            // A refused step is left exactly as it was found, and its folder with it.
            EXPECT_EQ(syncFileText(repo, "next-step"), test.nextStep);
        }
    }
}

} // namespace
} // namespace krel::test
