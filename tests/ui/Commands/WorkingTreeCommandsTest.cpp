/*
 * Runs the commands that discard, reset and resolve files on real git repositories and compares
 * index, work tree and git's own output with the expected state. Three tests call a command's
 * execute function directly and answer the alerts through chooseInAlert. The other three go
 * through the context menu of a file list: resetToBeforeCommit shows the commit, asks fileIndex
 * for the row, opens the menu on it and confirms. The commands work asynchronously, so a test
 * polls with waitFor until the repository shows the result and only then checks the details.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Files/DiscardChangedFiles.h"
#include "Commands/Files/ResetFileToStateAtRevision.h"
#include "Commands/Files/ResolveConflictWithExistingVersion.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "ui/PopupMenus.h"
#include "ui/RevisionDetails/DetailsShown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMessageBox>
#include <QToolButton>

namespace krel::test {
namespace {

using Status = ChangedFile::Status;

class WorkingTreeCommandsTest : public CommandsTest {
protected:
    // Shows commit `sha` in the details, chooses Reset File To > State Before Commit… in the menu
    // of `path` in its Commit or Changes tab, as a user does, and confirms.
    static bool resetToBeforeCommit(RepositoryController* controller, const std::string& sha, const QString& path,
                                    RevisionDetailsController::Tab tab = RevisionDetailsController::commitTab);
    // Where `path` is in the tab's list of files; invalid when the list does not show it.
    static QModelIndex fileIndex(RevisionDetailsController* details, RevisionDetailsController::Tab tab,
                                 const QString& path);
};

TEST_F(WorkingTreeCommandsTest, DiscardResetAndResolveLeaveWhatGitWouldShow)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a0\n"}, {"c.txt", "c0\n"}});
    // This commit differs from its parent in both files: a.txt goes from a0 to a1, and b.txt
    // appears. That gives the two resets below different outcomes.
    const std::string commit = repo.commit("change", {{"a.txt", "a1\n"}, {"b.txt", "new in C\n"}});
    // HEAD ends on a2 and b2, which match neither revision under test, so a reset that did nothing
    // cannot pass.
    repo.commit("later", {{"a.txt", "a2\n"}, {"b.txt", "b2\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // The discard gets a pointer to the slot and gives it back later, so the slot has to live
    // until the wait for its release is over.
    RecordingStagingSlot slot;
    const QString id = QString::fromStdString(commit);
    // The resets get the same status for each file, whatever the work tree holds; the expected
    // outcome depends on the path and the revision.
    const auto file = [](const char* path) { return ChangedFile(std::nullopt, path, Status::modified, Status::none, false); };

    // Discard: the tracked file gets its staged version back, the untracked one goes.
    repo.write("c.txt", "changed\n");
    repo.write("untracked.txt", "u\n");
    // c.txt is edited but not staged, so its first status is none and its second modified. The
    // untracked file carries untracked in both.
    const std::vector<ChangedFile> changes{ChangedFile(std::nullopt, "c.txt", Status::none, Status::modified, false),
                                           ChangedFile(std::nullopt, "untracked.txt", Status::untracked, Status::untracked, false)};
    DiscardChangedFiles::execute(&slot, CommandSupport::hostOf(controller), changes);
    // The button counts the files when there are several; for a single file it reads just
    // "Discard", as the busy slot test shows.
    EXPECT_EQ(alertButtonTitle(controller, "discardFilesAlert"), QStringLiteral("Discard Changes in 2 Files"));
    ASSERT_TRUE(chooseInAlert(controller, "discardFilesAlert", "Discard Changes in 2 Files"));
    // Checked without a wait: the slot must be taken by the time the alert is answered, so that no
    // second operation can start in between.
    EXPECT_TRUE(slot.taken);
    ASSERT_TRUE(waitFor([&] { return !slot.taken; }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());

    struct Case {
        const char* name;
        QString revision;
        std::vector<ChangedFile> files;
        std::string expectedA;       // a.txt, as git shows it at that revision
        // Whether b.txt is in the work tree afterwards. At the commit only a.txt is passed, so
        // b.txt keeps its HEAD version; before the commit b.txt is passed too and has to go.
        bool bExists;
    };
    // The expected text is read from git up front: a1 for the commit, and a0 for its parent, which
    // the "~" suffix names.
    const std::vector<Case> cases{
        {"at the commit", id, {file("a.txt")}, repo.git({"show", commit + ":a.txt"}), true},
        // b.txt did not exist before the commit: it goes.
        {"before the commit", id + u'~', {file("a.txt"), file("b.txt")}, repo.git({"show", commit + "~:a.txt"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a2 and b2 back into index and work tree, so that the second case does not start
        // from what the first one left.
        repo.git({"reset", "-q", "--hard"});
        ResetFileToStateAtRevision::execute(CommandSupport::hostOf(controller), c.files, c.revision);
        ASSERT_TRUE(chooseInAlert(controller, "resetFilesAlert", c.files.size() == 1 ? "Reset File" : "Reset Files"));
        // Both files are part of one condition, as one may be written before the other and a check
        // in between would see half a reset.
        ASSERT_TRUE(waitFor([&] {
            return fileBytes(repo.file("a.txt")) == c.expectedA &&
                   QFile::exists(QString::fromStdString(repo.file("b.txt"))) == c.bExists;
        })) << "error sheets: " << errorSheetCount(controller) << ", last: " << lastErrorText(controller).toStdString();
        ASSERT_TRUE(waitForRefresh(controller));
        // ":a.txt" names the copy in the index. The reset has to stage the old content as well as
        // write it to the work tree.
        EXPECT_EQ(repo.git({"show", ":a.txt"}), c.expectedA);
        EXPECT_EQ(QFile::exists(QString::fromStdString(repo.file("b.txt"))), c.bExists);
    }

    // Cancelling the question changes nothing.
    repo.git({"reset", "-q", "--hard"});
    // The work tree holds a2 here and the revision asked for holds a1, so finding a2 afterwards
    // shows that Cancel kept the reset from running.
    ResetFileToStateAtRevision::execute(CommandSupport::hostOf(controller), {file("a.txt")}, id);
    ASSERT_TRUE(chooseInAlert(controller, "resetFilesAlert", "Cancel"));
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "a2\n");
    EXPECT_EQ(errorSheetCount(controller), 0);
}

TEST_F(WorkingTreeCommandsTest, ResolveTakesTheChosenSideWhole)
{
    for (const auto version : {UnmergedFileVersionType::local, UnmergedFileVersionType::remote}) {
        SCOPED_TRACE(int(version));
        // Each side needs a repository of its own, because resolving ends the conflict.
        TestRepo repo;
        repo.mergeConflicting("f.txt", "base\n", "ours\n", "theirs\n");
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        // During an unfinished merge HEAD still names our commit, and feature is the branch being
        // merged in. So local is expected to give "ours" and remote "theirs".
        const std::string expected = repo.git({"show", version == UnmergedFileVersionType::local ? "HEAD:f.txt" : "feature:f.txt"});
        ResolveConflictWithExistingVersion::execute(
            CommandSupport::hostOf(controller), {ChangedFile(std::nullopt, "f.txt", Status::unmerged, Status::unmerged, false)}, version,
            QStringLiteral("side"));
        // The filter U lists unmerged paths only; the list is empty once the index no longer holds
        // the conflicting versions of f.txt.
        ASSERT_TRUE(waitFor([&] { return repo.lines({"diff", "--name-only", "--diff-filter=U"}).empty(); }));
        ASSERT_TRUE(waitForRefresh(controller));
        EXPECT_EQ(fileBytes(repo.file("f.txt")), expected);
        // ":f.txt" reads the index's resolved entry, which does not exist while the file is in
        // conflict. This checks that the chosen side was staged too, not just written to disk.
        EXPECT_EQ(repo.git({"show", ":f.txt"}), expected);
    }
}

TEST_F(WorkingTreeCommandsTest, BusySlotRefusesAndCancelledDiscardFreesIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("a.txt", "changed\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const std::vector<ChangedFile> files{ChangedFile(std::nullopt, "a.txt", Status::none, Status::modified, false)};
    RecordingStagingSlot slot;

    // Stands for another operation that holds the slot. The question is still asked, but
    // confirming it must neither start a job nor touch the file.
    slot.taken = true;
    DiscardChangedFiles::execute(&slot, CommandSupport::hostOf(controller), files);
    EXPECT_EQ(alertButtonTitle(controller, "discardFilesAlert"), QStringLiteral("Discard"));
    ASSERT_TRUE(chooseInAlert(controller, "discardFilesAlert", "Discard"));
    EXPECT_FALSE(controller->document()->jobQueue()->runningJob(QStringLiteral("Discard Changes")));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "changed\n");

    // Another process holds the index: the discard waits, and is cancelled meanwhile.
    slot.taken = false;
    // git creates index.lock while it writes the index and refuses to start while one exists. An
    // empty file is enough to keep the discard from finishing before it is cancelled.
    writeFile(repo.gitDir() + "/index.lock", "");
    DiscardChangedFiles::execute(&slot, CommandSupport::hostOf(controller), files);
    ASSERT_TRUE(chooseInAlert(controller, "discardFilesAlert", "Discard"));
    const auto job = controller->document()->jobQueue()->runningJob(QStringLiteral("Discard Changes"));
    ASSERT_TRUE(job);
    EXPECT_TRUE(slot.taken);
    // The lock file is still there, so the slot can come free only through the cancellation.
    job->monitor()->cancel();
    ASSERT_TRUE(waitFor([&] { return !slot.taken; }));
    // The count spans both halves of the test: the refused discard must not release a slot it
    // never got, and the cancelled one releases its slot exactly once.
    EXPECT_EQ(slot.releases, 1);
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// The Commit tab's list is looked up by row number, where a negative one means not found. The
// Changes tab's list is walked row by row. Both give an invalid index for a missing path, which
// lets the caller poll until the list is filled.
QModelIndex WorkingTreeCommandsTest::fileIndex(RevisionDetailsController* details, RevisionDetailsController::Tab tab,
                                           const QString& path)
{
    if (tab == RevisionDetailsController::commitTab) {
        RevisionChangedFilesOutlineView* files = details->summaryTab()->changedFilesView();
        const int row = changedFileRow(*files, path);
        return row < 0 ? QModelIndex() : files->model()->index(row, 0);
    }
    FileListViewController& list = details->changesTabController()->fileListView()->fileListController();
    // indexBelow follows the rows as the view shows them, going into expanded parents, and returns
    // an invalid index after the last one, which ends the loop.
    for (QModelIndex row = list.dataSource().index(0, 0); row.isValid(); row = list.outlineView()->indexBelow(row))
        if (list.dataSource().item(row)->path() == path)
            return row;
    return {};
}

// Returns false as soon as a step fails, so a caller's ASSERT_TRUE covers the whole path from
// details to confirmation. It handles one file at a time: the menu title and the alert button it
// looks for are the singular ones.
bool WorkingTreeCommandsTest::resetToBeforeCommit(RepositoryController* controller, const std::string& sha,
                                                  const QString& path, RevisionDetailsController::Tab tab)
{
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    if (!details || !waitForDetails(details, sha))
        return false;
    details->tabButton(tab)->click();
    QModelIndex index;
    // The list may be filled after the details appear. The index is assigned inside the condition,
    // so the one that ended the wait is the one used below.
    if (!waitFor([&] { return (index = fileIndex(details, tab, path)).isValid(); }))
        return false;
    QAbstractItemView* files = tab == RevisionDetailsController::commitTab
        ? static_cast<QAbstractItemView*>(details->summaryTab()->changedFilesView())
        : details->changesTabController()->fileListView()->fileListController().outlineView();
    // visualRect gives viewport coordinates. For that reason the event below goes to the viewport,
    // and its global position is mapped from there too.
    const QPoint position = files->visualRect(index).center();
    // The Changes tab's title counts the files when several are chosen ("Reset 2 Files to").
    const QString resetTitle = tab == RevisionDetailsController::commitTab ? QStringLiteral("Reset File To")
                                                                           : QStringLiteral("Reset File to");
    // Set by the menu handler after its click, so that the code after onPopup can tell a completed
    // choice from a menu that was closed early.
    bool chosen = false;
    onPopup(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, position, files->viewport()->mapToGlobal(position));
            QApplication::sendEvent(files->viewport(), &event);
        },
        [&](QMenu* menu) {
            QAction* resetTo = shownItem(menu, resetTitle);
            if (!resetTo || !resetTo->menu()) {
                menu->close();
                return;
            }
            // Opens the submenu by keyboard: the entry has to be the active one before the Right
            // key can open it.
            menu->setActiveAction(resetTo);
            QTest::keyClick(menu, Qt::Key_Right);
            QMenu* submenu = resetTo->menu();
            // Looked for once the submenu is open, as opening it may make its items anew.
            QAction* before = waitFor([&] { return submenu->isVisible(); })
                                  ? shownItem(submenu, QStringLiteral("State Before Commit…"))
                                  : nullptr;
            if (!before) {
                menu->close();
                return;
            }
            QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(before).center());
            chosen = true;
        });
    // The alert is looked for only after the click was made; without it there would be no question
    // to answer.
    return chosen && chooseInAlert(controller, "resetFilesAlert", "Reset File");
}

// Reset File To > State Before Commit… of a renamed file, chosen in the Commit tab: the file is
// as it was before the rename, back under its old name.
TEST_F(WorkingTreeCommandsTest, ResettingARenamedFileToBeforeItsCommitBringsBackItsOldName)
{
    TestRepo repo;
    repo.commit("base", {{"old name.txt", "kept content\n"}, {"other.txt", "o\n"}});
    // The content stays the same, which lets git pair the two names as a rename instead of an
    // unrelated deletion and addition.
    repo.git({"mv", "old name.txt", "new name.txt"});
    repo.git({"commit", "-q", "-m", "rename"});
    const std::string rename = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Only the new name is chosen in the list; the old one has to be found through the commit's
    // rename.
    ASSERT_TRUE(resetToBeforeCommit(controller, rename, QStringLiteral("new name.txt")));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QString::fromStdString(repo.file("old name.txt"))); }));
    ASSERT_TRUE(waitForRefresh(controller));
    // Index and work tree hold both names as the commit before did.
    for (const std::vector<std::string>& diff : {std::vector<std::string>{"diff", "--name-only", rename + "~"},
                                                 std::vector<std::string>{"diff", "--cached", "--name-only", rename + "~"}})
        EXPECT_EQ(repo.git(diff), "") << diff[1];
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// Reset File to > State Before Commit… chosen in the Changes tab: index and work tree hold the file
// as the commit's parent has it.
TEST_F(WorkingTreeCommandsTest, ResettingAFileFromTheChangesTabBringsBackItsStateBeforeTheCommit)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "before\n"}, {"b.txt", "b\n"}});
    repo.commit("change", {{"a.txt", "after\n"}});
    const std::string change = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(resetToBeforeCommit(controller, change, QStringLiteral("a.txt"), RevisionDetailsController::changesTab));
    // "M" in the first column with a blank in the second means that the index differs from HEAD
    // while the work tree equals the index. So the old content is staged and on disk, and HEAD has
    // not moved.
    ASSERT_TRUE(waitFor([&] { return repo.git({"status", "--porcelain"}) == "M  a.txt\n"; }))
        << repo.git({"status", "--porcelain"});
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "before\n");
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "before\n");
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// Before the first commit there was no file: State Before Commit… of one of its files deletes it
// from index and work tree, as for a file any later commit added.
TEST_F(WorkingTreeCommandsTest, ResettingAFileToBeforeTheFirstCommitDeletesIt)
{
    TestRepo repo;
    // The first commit has no parent, so there is no earlier revision to take the file from.
    repo.commit("first", {{"poem.txt", "one\n"}, {"other.txt", "o\n"}});
    const std::string first = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(resetToBeforeCommit(controller, first, QStringLiteral("poem.txt")));
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(QString::fromStdString(repo.file("poem.txt"))); }))
        << "error sheets: " << errorSheetCount(controller) << ", last: " << lastErrorText(controller).toStdString();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "D  poem.txt\n");
    EXPECT_EQ(errorSheetCount(controller), 0);
}

} // namespace
} // namespace krel::test
