// The commit view through a conflict as a user goes through it: the file list clicked, the
// conflict panel's buttons, the message fields typed into, the notification bar's Abort.

#include "ui/Commands/CommandsTestSupport.h"
#include "ui/Merger/SubmoduleConflict.h"
#include "ui/Sheets/ConfirmingAnswer.h"

#include "InteractiveRebase/RebaseInteractiveController.h"
#include "Commands/Branch/Merge/RebaseController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Pull.h"
#include "CommitView/CommitController.h"
#include "ui/GivenServices.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Refs/RevisionPoint.h"
#include "Merger/ConflictView/MergeConflictButton.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Merger/MergerContentController.h"
#include "Merger/MergerSelectAllCheckbox.h"
#include "Merger/SideBySideMergeController.h"
#include "NotificationBar/NotificationBarContent.h"
#include "NotificationBar/NotificationBarController.h"
#include "Sheets/Confirmation.h"
#include "Sheets/ErrorWindowController.h"
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/SidebarController.h"
#include "Window/KrelWindowController.h"
#include "Widgets/Labels/TruncatingLabel.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/HelperBus.h"
#include "support/TestWaitsHere.h"
#include "ui/AccessibleActions.h"
#include "ui/CheckBoxClick.h"

#include <QSignalSpy>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <set>

#include <filesystem>
#include <future>
#include <sstream>

namespace krel::test {
namespace {

// Fixture for tests that drive the real window over a repository stopped on a conflict. The usual
// path is to open a tab, show the commit view, click a file in the unstaged list, take the
// conflict panel for it, pick a side and press its button. Results are read from git and from the
// files on disk, not just from the window. Git's work and the tab's refresh go on after a click
// has returned, so the steps wait for a visible result before the next one.
class ConflictCommitViewTest : public CommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the two calls after it give the tabs opened later a commit
        // view and a conflict view.
        CommandsTest::SetUp();
        giveTabsCommitView();
        giveTabsConflictView();
    }

    // Chooses `answer` in the question a rebase asks of a step its resolution emptied, once it shows;
    // false while it does not.
    static bool answerEmptiedStep(RepositoryController* controller, const QString& answer)
    {
        // A missing or still hidden alert is a normal answer here, so that callers can ask again
        // and again from within waitFor().
        auto* alert = tabOf(controller)->findChild<QMessageBox*>(QStringLiteral("emptiedStepAlert"));
        if (!alert || !alert->isVisible())
            return false;
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        // Says that the question was up, not that a button with this text was found.
        return true;
    }

    // "a.txt" and "c.txt" changed on main and on "feature"; main checked out.
    static void divergeOnTwoFiles(TestRepo& repo)
    {
        // "feature" branches off before main's commit, and both then rewrite the single line of
        // each file, so a merge in either direction conflicts in both files. Ending on main lets
        // the callers merge or cherry-pick feature straight away.
        repo.commit("base", {{"a.txt", "base\n"}, {"c.txt", "base\n"}});
        repo.branch("feature");
        repo.commit("main side", {{"a.txt", "main\n"}, {"c.txt", "main\n"}});
        repo.checkout("feature");
        repo.commit("Feature subject\n\nFeature body", {{"a.txt", "feature\n"}, {"c.txt", "feature\n"}});
        repo.checkout("main");
    }

    // The commit view shown in its active window.
    static CommitController* shownCommitView(RepositoryController* controller)
    {
        // Waits for the refresh before the view is used, so that its file list shows the
        // repository's present state.
        controller->showCommitView(false);
        EXPECT_TRUE(waitForRefresh(controller));
        auto* view = qobject_cast<CommitController*>(controller->commitView());
        // Gives null when the tab shows no commit view of this kind, which callers have to check.
        if (!view)
            return nullptr;
        QWidget* window = view->window();
        window->show();
        window->activateWindow();
        // Key presses and focus need an active window, so the view is handed out after its window
        // has become active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return view;
    }

    // Clicks "Local Changes" at the top of the sidebar, in the shown window.
    static void chooseLocalChanges(RepositoryController* controller)
    {
        KrelWindowController* tab = tabOf(controller);
        QWidget* window = tab->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(waitForRefresh(controller));
        NavigationOutlineViewManager* navigation = tab->sidebar()->navigation();
        QTreeView* outline = navigation->outlineView();
        // Takes the first child of the first top-level row. The check after it makes sure that
        // this is the local changes item, so that a changed sidebar fails here and not through a
        // click on something else.
        const QModelIndex row = navigation->outlineView()->model()->index(0, 0, outline->model()->index(0, 0));
        ASSERT_EQ(SidebarModel::itemAt(row), &navigation->uncommittedChangesItem());
        // Item views get their mouse events through the viewport, and visualRect() is given in its
        // coordinates.
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(row).center());
        ASSERT_FALSE(controller->isCommitViewHidden());
    }

    // The commit view of a tab on a merge of "feature" stopped on both files; null when it did not
    // show.
    CommitController* stoppedMergeInCommitView(TestRepo& repo)
    {
        divergeOnTwoFiles(repo);
        // A merge that stops on conflicts exits with a failure status, so it goes through
        // tryGit(). The tab is opened afterwards and so finds the merge already in progress.
        repo.tryGit({"merge", "feature"});
        RepositoryController* controller = openTab(repo);
        return controller ? shownCommitView(controller) : nullptr;
    }

    // Clicks the file's row in the unstaged list; false when it is not listed.
    static bool clickFile(CommitController* view, const QString& path)
    {
        // Looks through the top-level rows of the list. Right after a refresh the file may not be
        // listed yet, so several callers repeat the call until it returns true.
        FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
        QTreeView* outline = list.outlineView();
        auto& model = list.dataSource();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            if (model.item(index)->path() != path)
                continue;
            // Without scrolling, the centre of a row further down could lie outside the viewport
            // and the click would miss it.
            outline->scrollTo(index);
            QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(index).center());
            return true;
        }
        return false;
    }

    // Returns all panels below the diff view and not just the first, so that a second one left
    // behind would be noticed.
    static QList<MergeConflictViewController*> panels(CommitController* view)
    {
        return view->commitDiffView()->findChildren<MergeConflictViewController*>();
    }

    // The one panel, once it acts on `path` (a panel already showing that conflict stays).
    static MergeConflictViewController* panelFor(CommitController* view, const QString& path)
    {
        MergeConflictViewController* found = nullptr;
        // Each pass starts afresh from the panels that exist then, so no pointer to a panel
        // replaced in the meantime is kept. A panel may not have its file yet, hence the check
        // before the path is read.
        waitFor([&] {
            const auto shown = panels(view);
            found = shown.size() == 1 && shown.front()->changedFile() && shown.front()->changedFile()->path() == path
                        ? shown.front()
                        : nullptr;
            return found != nullptr;
        });
        // Counted after the wait, so a timeout caused by two panels shows up as a wrong count
        // beside the null result.
        EXPECT_EQ(panels(view).size(), 1);
        return found;
    }

    // Reports the text found when the wait runs out, and returns the result as well so that the
    // caller can end the test.
    static bool waitForSubject(CommitController* view, const QString& subject)
    {
        const bool shown = waitFor([&] { return view->messageTextView()->string() == subject; });
        EXPECT_TRUE(shown) << "subject: " << view->messageTextView()->string().toStdString();
        return shown;
    }

    // Lists the paths with unmerged index entries, one per line in path order, such as
    // "a.txt\nc.txt\n", and nothing once all are resolved. It asks git, so it does not depend on
    // what the window shows.
    static std::string unmerged(TestRepo& repo) { return repo.git({"diff", "--name-only", "--diff-filter=U"}); }

    // Resolves both conflicts of divergeOnTwoFiles with feature's side, by their panels.
    static void chooseFeatureInBoth(CommitController* view, TestRepo& repo)
    {
        for (const char* file : {"a.txt", "c.txt"}) {
            // The list changes after the first file is resolved, so the click is repeated until
            // the row is there.
            ASSERT_TRUE(waitFor([&] { return clickFile(view, file); }));
            MergeConflictViewController* panel = panelFor(view, file);
            ASSERT_TRUE(panel);
            // It is the local version's box that is clicked, yet the side then offered is
            // feature's, as the button texts in the tests below show.
            QTest::mouseClick(panel->localVersionCheckBox(), Qt::LeftButton);
            QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
            // The index must have changed before the next file is clicked, or the second round
            // could run into the first one's work.
            ASSERT_TRUE(waitFor([&] { return unmerged(repo).find(file) == std::string::npos; }));
        }
    }
};

TEST_F(ConflictCommitViewTest, OnePanelActsOnTheSelectedFileAndGoesWithTheConflict)
{
    TestRepo repo;
    divergeOnTwoFiles(repo);
    repo.tryGit({"merge", "feature"});
    ASSERT_EQ(unmerged(repo), "a.txt\nc.txt\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);

    // Selects one conflict and then the other: the panel has to follow the selection, so that the
    // button below acts on "a.txt" and not on the file chosen first.
    ASSERT_TRUE(clickFile(view, "c.txt"));
    ASSERT_TRUE(panelFor(view, "c.txt"));
    ASSERT_TRUE(clickFile(view, "a.txt"));
    MergeConflictViewController* panel = panelFor(view, "a.txt");
    ASSERT_TRUE(panel);

    QTest::mouseClick(panel->localVersionCheckBox(), Qt::LeftButton);
    ASSERT_EQ(panel->resolveButton()->text(), "Choose 'feature'");
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    // Exactly one file is left, so the button resolved the selected conflict and did not touch the
    // other.
    ASSERT_TRUE(waitFor([&] { return unmerged(repo) == "c.txt\n"; })) << unmerged(repo);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "feature\n");
    // ":a.txt" names the resolved entry of the index, which git does not have while the path is in
    // conflict. File and index must both hold feature's side.
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "feature\n");

    ASSERT_TRUE(abortInBar(controller, "Abort merge"));
    // Git keeps MERGE_HEAD as long as a merge is in progress, so its absence shows that the abort
    // went through.
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/MERGE_HEAD"); }));
    EXPECT_TRUE(waitFor([&] { return panels(view).isEmpty(); }));
}

// A conflicted file the user edited by hand is named before a side is written over it; Return
// keeps the edits, Replace takes the side.
TEST_F(ConflictCommitViewTest, ChoosingASideOverAFileEditedByHandAsksFirst)
{
    TestRepo repo;
    divergeOnTwoFiles(repo);
    repo.tryGit({"merge", "feature"});
    // Adds a line to the text with conflict markers that git wrote, so the file differs from what
    // the merge alone left there.
    const std::string edited = fileBytes(repo.file("a.txt")) + "kept by hand\n";
    repo.write("a.txt", edited);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickFile(view, "a.txt"));
    MergeConflictViewController* panel = panelFor(view, "a.txt");
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->localVersionCheckBox(), Qt::LeftButton);
    ASSERT_EQ(panel->resolveButton()->text(), "Choose 'feature'");

    // Looks the alert up by its object name until it is visible, as the question may come up some
    // time after the click has returned.
    const auto asked = [&] {
        QMessageBox* alert = nullptr;
        waitFor([&] {
            alert = view->window()->findChild<QMessageBox*>("overwriteEditedConflictAlert");
            return alert && alert->isVisible();
        });
        return alert;
    };
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    // The alert may be deleted once it is answered; a QPointer turns null then, and the wait below
    // accepts both a deleted and a hidden alert.
    QPointer<QMessageBox> alert = asked();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Replace your edits of 'a.txt' with 'feature'?");
    // Return presses the default button, which must be the one that keeps the edits.
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), edited);
    EXPECT_EQ(unmerged(repo), "a.txt\nc.txt\n");

    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    alert = asked();
    ASSERT_TRUE(alert);
    // With its name cleared, the answered alert cannot be found again by that name for as long as
    // the object still exists.
    alert->setObjectName({});
    // The first button is the one that replaces the file, as the checks after it show.
    QTest::mouseClick(alert->buttons().constFirst(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return unmerged(repo) == "c.txt\n"; })) << unmerged(repo);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "feature\n");
}

// From the history, the bar's Resolve opens the commit view on the first conflicted file, its
// conflict panel shown, as the user would have clicked it.
TEST_F(ConflictCommitViewTest, ResolveInTheBarSelectsTheFirstConflictedFile)
{
    TestRepo repo;
    divergeOnTwoFiles(repo);
    // Listed above the conflicts: the list's own first row is not the answer.
    repo.write("0-notes.txt", "untracked\n");
    repo.tryGit({"merge", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller && controller->isCommitViewHidden());
    QWidget* window = tabOf(controller)->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    NotificationBarController* bar = openedBar(controller);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->button(0)->text(), "Resolve");

    QTest::mouseClick(bar->button(0), Qt::LeftButton);
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    ASSERT_TRUE(view && view->isVisible());
    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    // Reads the selection anew on each call, so that it can be polled until the list has loaded
    // and the file is selected.
    const auto selectedPaths = [&] {
        QStringList paths;
        for (const FileListViewItem* item : list.selectedItems())
            paths << item->path();
        return paths;
    };
    ASSERT_TRUE(waitFor([&] { return selectedPaths() == QStringList{"a.txt"}; })) << selectedPaths().join(u' ').toStdString();
    // Keyboard steps start from the current row, so it has to be the selected one. With nothing
    // selected, value(0) gives an invalid index and not a crash.
    EXPECT_EQ(list.outlineView()->currentIndex(), list.outlineView()->selectionModel()->selectedRows().value(0));
    EXPECT_TRUE(panelFor(view, "a.txt"));
    // Pressing Resolve leads to the conflict but must not resolve anything itself.
    EXPECT_EQ(unmerged(repo), "a.txt\nc.txt\n");
}

// Untracked files sorted around the conflicts: the commit view shows the first conflict, and each
// resolve goes on to the next one, never to a file beside the resolved one.
TEST_F(ConflictCommitViewTest, EachResolveShowsTheNextConflict)
{
    TestRepo repo;
    divergeOnTwoFiles(repo);
    // The four names sort as "0-notes.txt", "a.txt", "b-notes.txt", "c.txt". An untracked file
    // lies before the first conflict and another between the two, so taking the first row or the
    // neighbour of the resolved one gives a wrong file.
    repo.write("0-notes.txt", "untracked\n");
    repo.write("b-notes.txt", "untracked\n");
    repo.tryGit({"merge", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    chooseLocalChanges(controller);
    auto* view = qobject_cast<CommitController*>(controller->commitView());
    ASSERT_TRUE(view);
    // No file was clicked here: the view has to pick the first conflict on its own.
    MergeConflictViewController* panel = panelFor(view, "a.txt");
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->localVersionCheckBox(), Qt::LeftButton);
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return unmerged(repo) == "c.txt\n"; })) << unmerged(repo);
    EXPECT_TRUE(panelFor(view, "c.txt"));
}

// The panel may go while git resolves its file (here another file is chosen meanwhile, while
// git's work waits behind a gate): the file is still shown resolved once git is done.
TEST_F(ConflictCommitViewTest, AConflictResolvedAfterItsPanelWentIsShownResolved)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "base\n"}});
    repo.branch("feature");
    repo.commit("main side", {{"a.txt", "main\n"}});
    repo.checkout("feature");
    repo.commit("Feature", {{"a.txt", "feature\n"}});
    repo.checkout("main");
    repo.tryGit({"merge", "feature"});
    // A file without a conflict, so that choosing it makes the panel go away.
    repo.write("notes.txt", "untracked\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickFile(view, "a.txt"));
    MergeConflictViewController* panel = panelFor(view, "a.txt");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(view->commitButton()->isEnabled());

    std::promise<void> gate;
    // Puts a job that waits for the gate into the ordered queue ahead of the resolve. The future
    // is shared because a shared_future can be copied along with the lambda, which a plain future
    // cannot.
    CommandSupport::runInOrder<int>([opened = gate.get_future().share()] { opened.wait(); return 0; }, [](int) {});
    QTest::mouseClick(panel->remoteVersionCheckBox(), Qt::LeftButton);
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    ASSERT_TRUE(clickFile(view, "notes.txt"));
    // The panel has to disappear while git is still held back. The result is kept and checked
    // after the gate has been opened, so the queue is released in the same way whether the panel
    // went or not.
    const bool panelGone = waitFor([&] { return panels(view).isEmpty(); });
    gate.set_value();
    ASSERT_TRUE(panelGone);
    ASSERT_TRUE(waitFor([&] { return unmerged(repo).empty(); })) << unmerged(repo);
    // The button was disabled while the file was in conflict; its return shows that the view
    // learned of the resolve without the panel.
    EXPECT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
}

// A rebase offers no Skip of its own: keeping HEAD's side of every conflict and pressing Continue
// Rebase leaves nothing to commit; dropped, the stopped commit is skipped and the rest applied.
TEST_F(ConflictCommitViewTest, ContinueAfterKeepingHeadsSideSkipsTheStoppedCommit)
{
    TestRepo repo;
    divergeOnTwoFiles(repo);
    repo.checkout("feature");
    // Gives the rebase a second commit that touches another file, so there is something left to
    // apply after the stopped one is skipped.
    repo.commitFile("b.txt", "later\n", "Later");
    repo.tryGit({"rebase", "main"});
    ASSERT_EQ(unmerged(repo), "a.txt\nc.txt\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);

    for (const QString path : {"a.txt", "c.txt"}) {
        ASSERT_TRUE(clickFile(view, path));
        MergeConflictViewController* panel = panelFor(view, path);
        ASSERT_TRUE(panel);
        // In this rebase HEAD stands on main, and a click on the remote version's box leaves
        // main's side as the one to take.
        QTest::mouseClick(panel->remoteVersionCheckBox(), Qt::LeftButton);
        ASSERT_EQ(panel->resolveButton()->text(), "Choose 'main'");
        QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return unmerged(repo).find(path.toStdString()) == std::string::npos; })) << unmerged(repo);
    }
    ASSERT_TRUE(waitForRefresh(controller));
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
    ASSERT_EQ(view->commitButton()->text(), "Continue Rebase");
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    // With main's side kept in both files the stopped commit changes nothing any more, so Continue
    // brings up the question about the emptied step.
    ASSERT_TRUE(waitFor([&] { return answerEmptiedStep(controller, QStringLiteral("Drop Commit")); }));
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/rebase-merge"));
    // Lists what the branch has beyond main: "Feature subject" is gone and "Later" was replayed.
    EXPECT_EQ(repo.git({"log", "--format=%s", "main.."}), "Later\n");
    EXPECT_EQ(repo.git({"diff", "main", "HEAD", "--name-only"}), "b.txt\n");
    EXPECT_EQ(errorSheetCount(controller), 0);
}

TEST_F(ConflictCommitViewTest, MergeInKrelPressedTwiceBringsTheOneMergerForward)
{
    TestRepo repo;
    CommitController* view = stoppedMergeInCommitView(repo);
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickFile(view, "a.txt"));
    MergeConflictViewController* panel = panelFor(view, "a.txt");
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->resolveButton()->text(), "Merge in Krel");

    // An assistive tool's press is not held back by the sheet the first press opened.
    const auto mergers = [] {
        // The merger is looked for among the top-level widgets, and hidden ones are left out, so
        // the size of this list is the number of mergers a user would see.
        QList<SideBySideMergeController*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* merger = qobject_cast<SideBySideMergeController*>(widget); merger && merger->isVisible())
                shown.append(merger);
        return shown;
    };
    QPushButton* mergeInKrel = panel->resolveButton();
    // The first press opens the merger. In the second round a merger is already visible, so what
    // the wait adds there is that the button has come up again before the count is taken.
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(doAccessibleAction(mergeInKrel));
        ASSERT_TRUE(waitFor([&] { return !mergeInKrel->isDown() && !mergers().isEmpty(); }));
    }
    ASSERT_EQ(mergers().size(), 1);
    QPointer<SideBySideMergeController> merger = mergers().front();
    EXPECT_TRUE(QTest::qWaitForWindowActive(merger));
    // Cancel is pressed after loading has ended. The pointer is checked in each pass because the
    // merger could be deleted while the events run.
    ASSERT_TRUE(waitFor([&] { return merger && !merger->isLoading(); }));

    QTest::mouseClick(merger->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return mergers().isEmpty(); }));
    EXPECT_EQ(unmerged(repo), "a.txt\nc.txt\n");
}

// Past a rebase's first step HEAD is no longer the base it names: the merger headed its local
// side with the base while it showed and took HEAD's version, as the panel already said.
TEST_F(ConflictCommitViewTest, DuringARebaseTheMergerNamesHeadForTheLocalVersionItTakes)
{
    TestRepo repo;
    repo.rebaseConflictingPastAFirstStep("f.txt");
    // Makes sure that a step was replayed on top of main: if HEAD still equalled main, the two
    // names would mean the same commit and the test would show nothing.
    ASSERT_NE(repo.revParse("HEAD"), repo.revParse("main"));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickFile(view, "f.txt"));
    MergeConflictViewController* panel = panelFor(view, "f.txt");
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->localVersionCheckBox()->gitPoint()->friendlyName(), "HEAD");
    ASSERT_EQ(panel->resolveButton()->text(), "Merge in Krel");

    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    SideBySideMergeController* merger = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<SideBySideMergeController*>(widget); shown && shown->isVisible())
                merger = shown;
        return merger && !merger->isLoading();
    }));
    // Follows the sheet's life for the wait after the submit, when the plain pointer may no longer
    // be valid.
    QPointer<SideBySideMergeController> sheet(merger);
    MergerSelectAllCheckbox* local = merger->mergerContentController()->allLocalCheckbox();
    EXPECT_EQ(local->labels().gitPointTextField->text(), "HEAD");
    // The subject is waited for, as it may be filled in after the merger has loaded. "replayed
    // cleanly" is the subject expected of the commit at HEAD.
    EXPECT_TRUE(waitFor([local] { return local->labels().subjectTextField->fullText() == "replayed cleanly"; }))
        << local->labels().subjectTextField->fullText().toStdString();

    QTest::mouseClick(local->checkbox(), Qt::LeftButton);
    ASSERT_TRUE(merger->submitButton->isEnabled());
    QTest::mouseClick(merger->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(unmerged(repo), "");
    // The resolved index entry must equal HEAD's version, so the label and the content taken
    // agree.
    EXPECT_EQ(repo.git({"show", ":f.txt"}), repo.git({"show", "HEAD:f.txt"}));
}

// A file whose name held "$REMOTE" reached a custom tool with the remote copy's path put into
// its local copy's path. The names reach the tool as they are, one argument each, never through
// a shell; the tool's own path may hold blanks and quotes.
TEST_F(ConflictCommitViewTest, ACustomToolGetsFileNamesAsTheyAreWhateverTheyHold)
{
    // The name holds a quote, blanks, a placeholder of the tool's arguments and a command
    // substitution. Expanded by a shell, the last would create a file "pwned", which is looked for
    // at the end.
    const std::string name = "it's $REMOTE $(touch pwned).txt";
    TestRepo repo;
    repo.commitFile(name, "base\n", "base");
    repo.branch("feature");
    repo.commitFile(name, "local\n", "local");
    repo.checkout("feature");
    repo.commitFile(name, "remote\n", "remote");
    repo.checkout("main");
    repo.tryGit({"merge", "feature"});
    ASSERT_EQ(unmerged(repo), name + "\n");

    TempDir dir;
    // The folder has blanks and double quotes, and the script's own name a single quote, so a
    // command line put together as text would break at the tool's path too.
    std::filesystem::create_directories(dir.file("my \"merge\" tools"));
    const std::string tool = dir.file("my \"merge\" tools/tool's.sh");
    const std::string record = dir.file("record");
    // The script writes its arguments one per line, then the contents of the three copies, and
    // renames the record last. The record appears when all is written, so waiting for it to exist
    // is enough.
    writeFile(tool, "#!/bin/sh\n"
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\n"
                    "cat \"$2\" \"$3\" \"$4\" > '" + record + ".copies'\n"
                    "mv '" + record + ".part' '" + record + "'\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // One placeholder stands inside a longer argument and three stand alone, so replacement in
    // both forms is covered.
    UserDefaults::standard().setExternalMergeTool(
        MergeTool::custom(QString::fromStdString(tool), {"--out=$MERGED", "$LOCAL", "$REMOTE", "$BASE"}));

    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickFile(view, QString::fromStdString(name)));
    MergeConflictViewController* panel = panelFor(view, QString::fromStdString(name));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->externalMergeToolButton()->isVisible());
    QTest::mouseClick(panel->externalMergeToolButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(record); }));

    std::vector<std::string> arguments;
    std::istringstream lines(fileBytes(record));
    for (std::string line; std::getline(lines, line);)
        arguments.push_back(line);
    // A name split at its blanks would give more than four lines.
    ASSERT_EQ(arguments.size(), 4u) << fileBytes(record);
    EXPECT_EQ(arguments[0], "--out=" + repo.file(name));
    // The copies keep the name up to the extension, then add ".~", the role and the extension
    // again: "notes.txt" would give "notes.~LOCAL.txt" by this pattern. The "$REMOTE" in the name
    // must stay as it is.
    const std::string copyName = "it's $REMOTE $(touch pwned).~";
    EXPECT_EQ(std::filesystem::path(arguments[1]).filename().string(), copyName + "LOCAL.txt");
    EXPECT_EQ(std::filesystem::path(arguments[2]).filename().string(), copyName + "REMOTE.txt");
    EXPECT_EQ(std::filesystem::path(arguments[3]).filename().string(), copyName + "BASE.txt");
    // The contents follow the order of the second to fourth argument, so a copy handed over under
    // the wrong role would show here.
    EXPECT_EQ(fileBytes(record + ".copies"), "local\nremote\nbase\n");
    // Looks both in the folder the test runs in and in the repository, as a shell could have been
    // started in either.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(repo.file("pwned")));
    // The script ends well but never writes the merged file, so the conflict must remain.
    EXPECT_EQ(unmerged(repo), name + "\n");
}

// A merge tool that failed after writing half a file was not told of, and left that half as the
// conflicted file. A failure now says so and puts the file back as it was, still conflicted; a
// tool that cannot be found is told at once.
TEST_F(ConflictCommitViewTest, AFailingOrMissingMergeToolLeavesTheFileAsItWas)
{
    struct Case {
        const char* name;
        const char* script; // none: the tool's path names no file
        const char* error;
    };
    // The first script ends with status 3, the second kills itself through its own pid and so ends
    // by a signal without a status, and the third case has no file at the tool's path.
    const Case cases[] = {
        {"fails after writing", "#!/bin/sh\nprintf 'half' > \"$1\"\nexit 3\n", "exit status 3"},
        {"killed", "#!/bin/sh\nprintf 'half' > \"$1\"\nkill -9 $$\n", "signal 9"},
        {"missing", nullptr, "was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        CommitController* view = stoppedMergeInCommitView(repo);
        ASSERT_TRUE(view);
        RepositoryController* controller = view->repositoryController();
        // This is the text with conflict markers; it must be back byte for byte after a tool has
        // written "half" over it.
        const std::string before = fileBytes(repo.file("a.txt"));
        TempDir dir;
        const std::string tool = dir.file("tool.sh");
        if (c.script) {
            writeFile(tool, c.script);
            std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        }
        UserDefaults::standard().setExternalMergeTool(MergeTool::custom(QString::fromStdString(tool), {"$MERGED"}));

        ASSERT_TRUE(clickFile(view, "a.txt"));
        MergeConflictViewController* panel = panelFor(view, "a.txt");
        ASSERT_TRUE(panel);
        const int errorsBefore = errorSheetCount(controller);
        QTest::mouseClick(panel->externalMergeToolButton(), Qt::LeftButton);
        // Waits for exactly one more error sheet, counted from just before the click, so earlier
        // sheets do not matter.
        ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == errorsBefore + 1; }));
        EXPECT_TRUE(lastErrorText(controller).contains(c.error)) << lastErrorText(controller).toStdString();
        EXPECT_EQ(fileBytes(repo.file("a.txt")), before);
        EXPECT_EQ(unmerged(repo), "a.txt\nc.txt\n");
        // Closes the windows of this case before its repository and tool folder go out of scope at
        // the end of the pass.
        manager().closeAllWindows();
    }
}

// The panel still offered the deleted side of a file kept in a terminal meanwhile, and taking it
// removed the file the user had just resolved.
TEST_F(ConflictCommitViewTest, TakingADeletedSideOfAFileResolvedMeanwhileKeepsTheFile)
{
    TestRepo repo;
    repo.commit("base", {{"f", "base\n"}});
    repo.branch("feature");
    repo.commit("main side", {{"f", "main\n"}});
    repo.checkout("feature");
    // One side changes the file and the other removes it, so git has no version of the file on
    // feature's side to offer.
    repo.git({"rm", "-q", "f"});
    repo.commit("feature deletes");
    repo.checkout("main");
    repo.tryGit({"merge", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return clickFile(view, "f"); }));
    MergeConflictViewController* panel = panelFor(view, "f");
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->remoteVersionCheckBox(), Qt::LeftButton);
    // The side that would be taken here is the deletion, which is why a late click could cost the
    // user the file.
    ASSERT_EQ(panel->resolveButton()->text(), "Delete file");

    // The click comes before the tab sees the index change: the panel may go while git runs.
    repo.write("f", "kept by hand\n");
    // Adding the file settles the conflict in the index behind the tab's back, while the panel
    // still holds the choice made before.
    repo.git({"add", "f"});
    const int errorsBefore = errorSheetCount(controller);
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == errorsBefore + 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains("'f' has no conflicts any more")) << lastErrorText(controller).toStdString();
    // Both the file and its index entry must keep the text written by hand; the click may do no
    // more than report the error.
    EXPECT_EQ(fileBytes(repo.file("f")), "kept by hand\n");
    EXPECT_EQ(repo.git({"show", ":f"}), "kept by hand\n");
}

// A conflicted file deleted in a terminal read as resolved, and its panel showed git's
// "ambiguous argument" instead of the sides.
TEST_F(ConflictCommitViewTest, AConflictedFileDeletedMeanwhileStillOffersItsSides)
{
    TestRepo repo;
    CommitController* view = stoppedMergeInCommitView(repo);
    ASSERT_TRUE(view);
    // Removes just the file on disk. The index still holds the versions of both sides, so the path
    // is still in conflict.
    std::filesystem::remove(repo.file("a.txt"));
    view->repositoryController()->refreshAll();
    ASSERT_TRUE(waitFor([&] { return clickFile(view, "a.txt"); }));
    MergeConflictViewController* panel = panelFor(view, "a.txt");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->conflictView()->isVisible(); }));
    EXPECT_FALSE(panel->conflictResolvedView()->isVisible());

    QTest::mouseClick(panel->localVersionCheckBox(), Qt::LeftButton);
    QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return unmerged(repo) == "c.txt\n"; }));
    // Taking a side has to write the missing file again, not merely settle the index.
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "feature\n");
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "feature\n");
}

// Taking a side of a conflicted submodule checks that commit out in it: commits only its detached
// HEAD held are named first, Return keeps them, and what the alert named is what git then lost.
TEST_F(ConflictCommitViewTest, TakingASubmoduleSideNamesWhatOnlyItsDetachedHeadHeld)
{
    // Each row gives the box to click, as a pointer to the panel's getter, the button text that
    // follows, and whether the other side's commit is lost as well.
    const struct {
        const char* name;
        MergeConflictButton* (MergeConflictViewController::*side)() const;
        const char* title;
        bool losesTheOtherSide;
    } sides[] = {
        {"feature's side", &MergeConflictViewController::localVersionCheckBox, "Choose 'feature'", false},
        {"main's side", &MergeConflictViewController::remoteVersionCheckBox, "Choose 'main'", true},
    };
    for (const auto& c : sides) {
        SCOPED_TRACE(c.name);
        SubmoduleConflict conflict;
        TestRepo& repo = conflict.repo;
        TestRepo sub = conflict.submodule();
        ASSERT_EQ(unmerged(repo), "sub\n");
        // Committed on the submodule's detached HEAD, so no branch holds it, and checking out
        // another commit would leave it unreachable.
        const std::string only = sub.commitFile("s", "mine\n", "only at the submodule's HEAD");
        // The commits the alert has to name: the one just made and, when main's side is taken,
        // feature's commit too, which nothing else holds then. That makes one commit in the first
        // case and two in the second.
        std::set<std::string> named{only};
        if (c.losesTheOtherSide)
            named.insert(conflict.featureSide);

        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        CommitController* view = shownCommitView(controller);
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitFor([&] { return clickFile(view, "sub"); }));
        MergeConflictViewController* panel = panelFor(view, "sub");
        ASSERT_TRUE(panel);
        QTest::mouseClick((panel->*c.side)(), Qt::LeftButton);
        ASSERT_EQ(panel->resolveButton()->text(), c.title);
        const auto asked = [&] {
            QMessageBox* alert = nullptr;
            waitFor([&] {
                alert = view->window()->findChild<QMessageBox*>("lossConfirmation");
                return alert && alert->isVisible();
            });
            return QPointer<QMessageBox>(alert);
        };
        QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
        QPointer<QMessageBox> alert = asked();
        ASSERT_TRUE(alert);
        // The side's name is cut from the button text: the part between the first two quotes of
        // "Choose 'feature'" is "feature".
        EXPECT_EQ(alert->text(), QString("Choosing '%1' for submodule 'sub' loses %2.")
                                     .arg(QString(c.title).section(u'\'', 1, 1),
                                          named.size() == 1 ? QStringLiteral("1 commit") : QStringLiteral("2 commits")));
        // Each lost commit is expected at the start of an indented line, as its first seven hash
        // digits followed by a blank.
        for (const std::string& commit : named)
            EXPECT_TRUE(alert->informativeText().contains("\n    " + QString::fromStdString(commit.substr(0, 7)) + " "))
                << alert->informativeText().toStdString();
        // The safe answer must be the default button and have the focus as well, since the Return
        // key is sent to whichever widget has the focus.
        EXPECT_EQ(alert->defaultButton(), Confirmation::safeAnswer(alert));
        EXPECT_EQ(QApplication::focusWidget(), Confirmation::safeAnswer(alert));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
        // The jobs are waited for before the submodule is checked, so a checkout started in spite
        // of the answer would be seen.
        EXPECT_TRUE(waitForJobs(controller));
        EXPECT_EQ(sub.revParse("HEAD"), only);
        EXPECT_EQ(unmerged(repo), "sub\n");

        QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
        alert = asked();
        ASSERT_TRUE(alert);
        alert->setObjectName({});
        QTest::mouseClick(alert->buttons().constFirst(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return unmerged(repo).empty(); }));
        // Gathers the commits that no ref reaches, leaving reflogs aside, after the side was
        // really taken. Git lists unreachable trees and blobs too, so lines of other kinds are
        // skipped. Equal sets mean that the alert named neither too few nor too many.
        std::set<std::string> lost;
        for (const std::string& line : sub.lines({"fsck", "--unreachable", "--no-reflogs"}))
            if (line.rfind("unreachable commit ", 0) == 0)
                lost.insert(line.substr(std::string("unreachable commit ").size()));
        EXPECT_EQ(lost, named);
    }
}

TEST_F(ConflictCommitViewTest, ACherryPickCommitsItsMessageWithoutGitsComments)
{
    // The empty string leaves git's default comment character in place; the other case sets a
    // semicolon, so stripping just the usual hash lines would fail.
    for (const char* commentChar : {"", ";"}) {
        SCOPED_TRACE(commentChar);
        TestRepo repo;
        divergeOnTwoFiles(repo);
        if (*commentChar)
            repo.git({"config", "core.commentChar", commentChar});
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        CommitController* view = shownCommitView(controller);
        ASSERT_TRUE(view);
        // The tab is open before the cherry-pick starts, so the message found later must have come
        // in through the refresh.
        EXPECT_TRUE(view->messageTextView()->string().isEmpty());

        repo.tryGit({"cherry-pick", "feature"});
        // Makes sure that git's own notes are in the message file; otherwise there would be
        // nothing to strip and the test would pass for no reason.
        ASSERT_NE(fileBytes(repo.gitDir() + "/MERGE_MSG").find("Conflicts:"), std::string::npos);
        controller->refreshAll();
        ASSERT_TRUE(waitForSubject(view, "Feature subject"));
        EXPECT_EQ(view->messageDescriptionTextView()->toPlainText(), "Feature body");

        // A failed ASSERT inside the helper leaves just the helper, so this wrapper is needed to
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(chooseFeatureInBoth(view, repo));
        ASSERT_TRUE(waitForJobs(controller));
        ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/CHERRY_PICK_HEAD"); }));
        // The message ends with one newline and git log adds another, hence the two at the end.
        EXPECT_EQ(repo.git({"log", "-1", "--format=%B"}), "Feature subject\n\nFeature body\n\n");
    }
}

// The resolved pick of a sequence goes on with the rest in one step. Committed in a terminal, it
// ends that pick only: the bar and the commit view say how many are left and Continue Cherry-Pick
// picks them.
TEST_F(ConflictCommitViewTest, ACommittedPickOfASequenceSaysWhatIsLeft)
{
    TestRepo repo;
    divergeOnTwoFiles(repo);
    repo.checkout("feature");
    repo.commitFile("d.txt", "d\n", "second pick");
    repo.commitFile("e.txt", "e\n", "third pick");
    repo.checkout("main");
    // The range holds three commits, oldest first: the conflicting one and two that add files. Git
    // stops at the first with two still to pick.
    repo.tryGit({"cherry-pick", "main..feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_NO_FATAL_FAILURE(chooseFeatureInBoth(view, repo));
    ASSERT_TRUE(waitForJobs(controller));
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
    ASSERT_EQ(view->commitButton()->text(), "Continue Cherry-Pick");
    // Commits as a user in a terminal would. Setting "true" as the editor and passing --no-edit
    // keep git from waiting for an editor.
    repo.git({"-c", "core.editor=true", "commit", "--no-edit"});
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->text() == "Continue Cherry-Pick" && !std::filesystem::exists(repo.gitDir() + "/CHERRY_PICK_HEAD"); }));
    // The button's text is the same before and after the terminal commit, so it is the finished
    // refresh that tells that the tab has taken the commit in.
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Feature subject\n");
    NotificationBarController* bar = openedBar(controller);
    ASSERT_TRUE(bar);
    // Three commits were to be picked and one is done, so both the bar and the note have to say
    // two.
    EXPECT_EQ(NotificationBarContent::plainText(bar->content().text),
              "Cherry-pick in progress: 2 commits left to pick. Continue Cherry-Pick picks them.");
    EXPECT_TRUE(view->stateNoteLabel()->isVisible());
    EXPECT_TRUE(view->stateNoteLabel()->text().startsWith("2 commits left to pick. ")) << view->stateNoteLabel()->text().toStdString();

    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    // Git keeps the sequencer folder while a sequence of picks is unfinished; without it all
    // commits have been dealt with.
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/sequencer"); }));
    EXPECT_EQ(repo.git({"log", "-3", "--format=%s"}), "third pick\nsecond pick\nFeature subject\n");
}

TEST_F(ConflictCommitViewTest, TheFieldsHoldTheMessageOfTheOperationInProgressOnly)
{
    TestRepo repo;
    CommitController* view = stoppedMergeInCommitView(repo);
    ASSERT_TRUE(view);
    RepositoryController* controller = view->repositoryController();
    ASSERT_TRUE(waitForSubject(view, "Merge branch 'feature'"));

    // A typed merge message outlives the window.
    CommitHeaderTextView* subject = view->messageTextView();
    subject->setFocus();
    // Selects the text git proposed, so that what is typed next replaces it and is not added to
    // it.
    QTest::keyClick(subject, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(subject, "Merged by hand");
    view->amendCheckBox()->setFocus();
    manager().closeAllWindows();
    ASSERT_TRUE(waitFor([&] { return mainWindows().empty(); }));
    // Closing the windows ended the old tab, so both the controller and the view have to be
    // fetched again before they are used.
    controller = openTab(repo);
    ASSERT_TRUE(controller);
    view = shownCommitView(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitForSubject(view, "Merged by hand"));

    // Nothing of an aborted merge or squash merge stays for the next one.
    ASSERT_TRUE(abortInBar(controller, "Abort merge"));
    ASSERT_TRUE(waitForSubject(view, ""));
    // A squash merge leaves no MERGE_HEAD behind, so the message and the bar's abort must work
    // without it.
    repo.tryGit({"merge", "--squash", "feature"});
    controller->refreshAll();
    ASSERT_TRUE(waitForSubject(view, "Squashed commit of the following:"));
    ASSERT_TRUE(abortInBar(controller, "Abort merge"));
    ASSERT_TRUE(waitForSubject(view, ""));
    repo.tryGit({"merge", "feature"});
    controller->refreshAll();
    ASSERT_TRUE(waitForSubject(view, "Merge branch 'feature'"));
    // The subject is git's own again, and an empty description shows that nothing of the squash
    // text remained.
    EXPECT_TRUE(view->messageDescriptionTextView()->toPlainText().isEmpty());
}

// How an operation stopped on the conflict in "a.txt" is ended.
enum class Ending {
    incoming, // the side merged or replayed is chosen, then Commit or Continue
    current,  // the side already there is chosen, then Continue: a rebase skips the commit
    abort,
};

// One row of the table below: which branch is checked out, how the operation is started and ended,
// and what log, files, stash and errors must be found afterwards.
struct InterruptedCase {
    const char* name;
    // The rebases replay feature; the merge and the cherry-pick bring it to main.
    const char* branch;
    // Leaves the operation stopped on "a.txt".
    std::function<void(TestRepo& repo, TestRepo& origin, RepositoryController* controller)> start;
    // Written before the operation starts and never committed; each way of ending must leave it
    // with the user, in the file or in the stash.
    std::pair<const char*, const char*> localEdit; // path, content
    Ending ending;
    // Empty in the rows that do not abort, where it is not read.
    const char* abortButton;
    // The expected subjects along the first parents, newest first.
    std::vector<std::string> firstParentLog;
    const char* aTxt; // null: not compared, as when it holds conflict markers
    const char* uTxt;
    // How many stash entries may be left: none when the local edit was put back, one when putting
    // it back conflicted.
    size_t stashes;
    bool reapplyFailureShown = false;
};

TEST_F(ConflictCommitViewTest, InterruptedOperationsEndAsTheUserAsked)
{
    // Builds the start function from a git command line. The command is captured by value, because
    // the returned function is called long after this one has returned.
    const auto inTerminal = [](std::vector<std::string> command) {
        return [command](TestRepo& repo, TestRepo&, RepositoryController* controller) {
            repo.tryGit(command);
            controller->refreshAll();
        };
    };
    const auto rebaseSheet = [](TestRepo&, TestRepo&, RepositoryController* controller) {
        std::shared_ptr<const Branch> feature;
        GitPointPtr main;
        // The repository has just two local branches, so the one not named "feature" is taken for
        // main.
        for (const auto& branch : controller->document()->repositoryData()->references->localBranches()) {
            if (branch->name() == "feature")
                feature = branch;
            else
                main = branch;
        }
        auto* sheet = new RebaseController(controller->document(), feature, main, {}, true);
        // The spy is set up before the sheet is shown, so the signal cannot come too early to be
        // counted.
        QSignalSpy loaded(sheet, &RebaseController::loaded);
        sheet->showSheet(tabOf(controller));
        ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
        // The box may already be ticked, and a blind click would then clear it. The uncommitted
        // edit needs the stash for the rebase to start.
        if (!sheet->stashAndReapplyCheckbox->isChecked())
            clickCheckBox(sheet->stashAndReapplyCheckbox);
        // The sheet may be deleted when it closes, so it is followed through a QPointer and both a
        // deleted and a hidden sheet end the wait.
        const QPointer<RebaseController> shown(sheet);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
        // As the command that opens the sheet does once it ended.
        controller->refreshAll();
    };
    const auto pullWithRebase = [](TestRepo& repo, TestRepo& origin, RepositoryController* controller) {
        // main's side is on the remote; feature pulls it.
        repo.git({"push", "-q", origin.path(), "main"});
        repo.git({"remote", "add", "origin", origin.path()});
        repo.git({"fetch", "-q", "origin"});
        // Makes the remote's main the upstream of feature, so that a pull on feature replays it
        // onto main's commit and conflicts.
        repo.git({"branch", "-q", "-u", "origin/main", "feature"});
        controller->refreshAll();
        ASSERT_TRUE(waitForRefresh(controller));
        // The pull takes its choice of rebase and of stashing from the saved preferences, so these
        // are set before it runs.
        UserDefaults::standard().set(PreferenceKey::pullSheetRebase, true);
        UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, true);
        Pull::execute(CommandSupport::hostOf(controller), nullptr, true);
        // Git creates this folder when the rebase begins; whether it stopped on the conflict is
        // checked by the caller.
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(repo.gitDir() + "/rebase-merge"); }));
    };
    // On feature, "second" changes what "Feature subject" made of a.txt and "third" adds a file;
    // `keys` edit the list (rows newest first: third, second, Feature subject), where dropping
    // "Feature subject" makes "second" conflict.
    const auto interactiveRebase = [](std::vector<std::pair<int, Qt::Key>> keys) {
        return [keys](TestRepo& repo, TestRepo&, RepositoryController* controller) {
            repo.commit("second", {{"a.txt", "second\n"}});
            repo.commit("third", {{"t.txt", "t\n"}});
            controller->refreshAll();
            ASSERT_TRUE(waitForRefresh(controller));
            // main~1 is the "base" commit both branches start from, so the list holds feature's
            // three commits and none of main's.
            const auto base = testWaitsFor([&] {
                return git::log::loadRevisions({*Sha::fromString(QString::fromStdString(repo.revParse("main~1")))},
                                     *controller->document()->gitModule());
            });
            ASSERT_TRUE(base.ok());
            auto* sheet = new RebaseInteractiveController(
                {controller, controller->document()->gitModule(), controller->document()->repositoryData()->references->activeBranch(),
                 std::make_shared<const RevisionPoint>(base.value().front()), InteractiveRebaseAction::SelectFirst{}, {}});
            QSignalSpy loaded(sheet, &RebaseInteractiveController::todoListLoaded);
            const QPointer<RebaseInteractiveController> shown(sheet);
            sheet->showSheet(tabOf(controller));
            ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }, 30000));
            // Each pair names a row as it was loaded and the key pressed on it: D drops, S
            // squashes and F makes a fixup. These keys change the command and not the order, so
            // later row numbers stay right.
            for (const auto& [row, key] : keys) {
                sheet->todoTableView->selectRow(row);
                sheet->todoTableView->setFocus();
                QTest::keyClick(sheet->todoTableView, key);
            }
            QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
            // A dropped commit is asked for: the keys meant it.
            ASSERT_TRUE(confirmingWhileWaiting(sheet, QStringLiteral("lossConfirmation"),
                                               [&] { return !shown || !shown->isVisible(); }));
            controller->refreshAll();
        };
    };
    // No commit changes "u.txt" after the base, so this edit cannot itself conflict. The other
    // pair writes the committed text again and so leaves the work tree without a change.
    const std::pair unrelated{"u.txt", "mine\n"};
    const std::pair untouched{"u.txt", "u\n"};
    const std::vector<std::string> merged{"Merge branch 'feature'", "main side", "base"};
    const std::vector<std::string> picked{"Feature subject", "main side", "base"};
    const std::vector<std::string> mainOnly{"main side", "base"};
    const std::vector<std::string> featureOnly{"Feature subject", "base"};
    // A skipped rebase leaves main's log alone, because feature's one commit became empty and was
    // dropped. With the drop and squash, "third" is folded into "second", so just "second" stands
    // on the base. The row that edits "a.txt" stashes "mine" from feature's version and puts it
    // back on main's, which conflicts: one stash stays and an error is expected.
    const InterruptedCase cases[] = {
        {"merge, committed", "main", inTerminal({"merge", "feature"}), unrelated, Ending::incoming, "", merged, "feature\n",
         "mine\n", 0},
        {"merge, aborted", "main", inTerminal({"merge", "feature"}), unrelated, Ending::abort, "Abort merge", mainOnly, "main\n",
         "mine\n", 0},
        {"cherry-pick, committed", "main", inTerminal({"cherry-pick", "feature"}), unrelated, Ending::incoming, "", picked,
         "feature\n", "mine\n", 0},
        {"cherry-pick, aborted", "main", inTerminal({"cherry-pick", "feature"}), unrelated, Ending::abort, "Abort cherry-pick",
         mainOnly, "main\n", "mine\n", 0},
        {"rebase with autostash, continued", "feature", rebaseSheet, unrelated, Ending::incoming, "", picked, "feature\n", "mine\n",
         0},
        {"rebase with autostash, skipped", "feature", rebaseSheet, unrelated, Ending::current, "", mainOnly, "main\n", "mine\n", 0},
        {"rebase with autostash, aborted", "feature", rebaseSheet, unrelated, Ending::abort, "Abort rebase", featureOnly,
         "feature\n", "mine\n", 0},
        {"rebase with autostash that conflicts on reapply", "feature", rebaseSheet, {"a.txt", "mine\n"}, Ending::current, "",
         mainOnly, nullptr, "u\n", 1, true},
        {"interactive rebase with drop and squash, continued", "feature",
         interactiveRebase({{2, Qt::Key_D}, {0, Qt::Key_S}}), untouched, Ending::incoming, "", {"second", "base"},
         "second\n", "u\n", 0},
        {"interactive rebase with drop, skipped", "feature", interactiveRebase({{2, Qt::Key_D}}), untouched,
         Ending::current, "", {"third", "base"}, "base\n", "u\n", 0},
        {"interactive rebase with drop and fixup, aborted", "feature", interactiveRebase({{2, Qt::Key_D}, {0, Qt::Key_F}}),
         untouched, Ending::abort, "Abort rebase", {"third", "second", "Feature subject", "base"}, "second\n", "u\n", 0},
        {"pull with rebase, continued", "feature", pullWithRebase, unrelated, Ending::incoming, "", picked, "feature\n", "mine\n",
         0},
        {"pull with rebase, aborted", "feature", pullWithRebase, unrelated, Ending::abort, "Abort rebase", featureOnly, "feature\n",
         "mine\n", 0},
    };
    // Answers the todo editor of the interactive rebases.
    HelperBus bus;
    for (const InterruptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        TestRepo origin(TestRepo::Kind::Bare);
        repo.commit("base", {{"a.txt", "base\n"}, {"u.txt", "u\n"}});
        repo.branch("feature");
        repo.commit("main side", {{"a.txt", "main\n"}});
        repo.checkout("feature");
        repo.commit("Feature subject", {{"a.txt", "feature\n"}});
        repo.checkout(c.branch);
        // Written after the checkout, so it is an uncommitted change on the branch the operation
        // runs on, or none where the text equals the committed one.
        repo.write(c.localEdit.first, c.localEdit.second);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        CommitController* view = shownCommitView(controller);
        ASSERT_TRUE(view);
        c.start(repo, origin, controller);
        ASSERT_TRUE(waitForJobs(controller));
        // An ASSERT inside a start function ends just that function; an operation that did not
        // stop as planned is caught here.
        ASSERT_TRUE(waitFor([&] { return unmerged(repo) == "a.txt\n"; })) << unmerged(repo);
        // Counted once the operation has stopped, so sheets shown by the stop itself do not count
        // against its ending.
        const int errorsBefore = errorSheetCount(controller);

        if (c.ending == Ending::abort) {
            ASSERT_TRUE(abortInBar(controller, c.abortButton));
        } else {
            ASSERT_TRUE(waitFor([&] { return clickFile(view, "a.txt"); }));
            MergeConflictViewController* panel = panelFor(view, "a.txt");
            ASSERT_TRUE(panel);
            // The local version's box leads to the incoming side and the remote version's box to
            // the side already there, as in the tests above.
            QTest::mouseClick(c.ending == Ending::incoming ? panel->localVersionCheckBox() : panel->remoteVersionCheckBox(),
                              Qt::LeftButton);
            QTest::mouseClick(panel->resolveButton(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return unmerged(repo).empty(); }));
            ASSERT_TRUE(waitForJobs(controller));
            ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
            QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        }
        // Each pass first answers the question about an emptied step, should it be up; its result
        // is ignored because many cases never ask. The wait ends when git has no state left of a
        // rebase, merge or cherry-pick.
        ASSERT_TRUE(waitFor([&] {
            // A rebase's step emptied by taking the current side is dropped, as skipping does.
            answerEmptiedStep(controller, QStringLiteral("Drop Commit"));
            return !std::filesystem::exists(repo.gitDir() + "/rebase-merge") &&
                   !std::filesystem::exists(repo.gitDir() + "/MERGE_HEAD") &&
                   !std::filesystem::exists(repo.gitDir() + "/CHERRY_PICK_HEAD");
        }));
        ASSERT_TRUE(waitForJobs(controller));
        // Following first parents leaves out the merged commit, so the merge reads "Merge branch
        // 'feature'", "main side", "base" without "Feature subject".
        EXPECT_EQ(repo.lines({"log", "--first-parent", "--format=%s"}), c.firstParentLog);
        if (c.aTxt) {
            EXPECT_EQ(fileBytes(repo.file("a.txt")), c.aTxt);
        }
        EXPECT_EQ(fileBytes(repo.file("u.txt")), c.uTxt);
        EXPECT_EQ(repo.lines({"stash", "list"}).size(), c.stashes);
        if (c.reapplyFailureShown) {
            // The failed reapply is reported once the rebase itself is over, so the sheet is
            // waited for.
            ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == errorsBefore + 1; }));
            EXPECT_TRUE(lastErrorText(controller).contains("kept in the stash")) << lastErrorText(controller).toStdString();
            // The conflict of the reapply is left in the file with its markers, while the stash
            // entry counted above still holds the edit as it was.
            EXPECT_NE(fileBytes(repo.file(c.localEdit.first)).find("<<<<<<<"), std::string::npos);
        } else {
            EXPECT_EQ(errorSheetCount(controller), errorsBefore) << lastErrorText(controller).toStdString();
        }
        // Ends this case's tab before its repositories go out of scope and the next case opens its
        // own.
        manager().closeAllWindows();
    }
}

} // namespace
} // namespace krel::test
