// Deleting, resetting and discarding from the real window, as the user goes: menus, sheets, keys,
// the alert that names what would be lost; git tells what happened.

#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include "Commands/Checkout/CheckoutBranchController.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Commands/Branch/Removal/RemoveLocalBranchController.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Accounts/AccountsWindowController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "WindowCommands/ShowOpenRepositorySheetCommand.h"
#include "ui/GivenServices.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

// A key goes where the keys are, as on the screen.
void pressWhereTheKeysAre(QWidget* window, Qt::Key key)
{
    // keyClick delivers to the widget it is given, whatever has the focus, so the focused widget
    // is looked up first. The window itself gets the key only when nothing in it has the focus.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key);
}

// Shared steps for tests that put work at risk. A test builds a repository, opens it in a tab,
// starts the destructive action from a menu, sheet or key, and takes the alert from lossAlert. It
// usually declines first and checks that git and the files are unchanged, then submits again,
// confirms, and checks that the loss took place. Jobs run while the test waits, so results are
// polled with waitFor or read after waitForJobs.
class LosingWorkTest : public WithContextMenus<StagingTest> {
protected:
    // The alert that names the loss, once shown on the tab. Answered alerts linger until
    // deleted: the one found loses its name, so that a later one is found anew.
    static QPointer<QMessageBox> lossAlert(RepositoryController* controller,
                                           const QString& name = QStringLiteral("lossConfirmation"))
    {
        QMessageBox* alert = nullptr;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one. Callers therefore assert on the pointer they get.
        EXPECT_TRUE(waitFor([&] {
            alert = tabOf(controller)->findChild<QMessageBox*>(name);
            return alert && alert->isVisible();
        })) << "no alert";
        if (alert)
            alert->setObjectName({});
        // Handed out as a QPointer, so a caller's copy turns null when the alert is deleted;
        // closed() relies on that.
        return alert;
    }
    static bool closed(const QPointer<QMessageBox>& alert)
    {
        // A hidden alert counts as closed as well as a deleted one, because deletion may come
        // later than the answer.
        return waitFor([&] { return !alert || !alert->isVisible(); });
    }
    // The tab's commit view in the list layout, once its unstaged list shows `count` files.
    CommitController* listedCommitView(TestRepo& repo, size_t count)
    {
        // Set before the tab is opened, so that the commit view is already in this layout when the
        // files are awaited.
        UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
        CommitController* view = commitViewOf(openTab(repo));
        // Gives null both when there is no commit view and when the list never reaches exactly
        // `count` files, so one assertion in the test covers both.
        return view && waitFor([&] { return listFiles(view, false).size() == count; }) ? view : nullptr;
    }
    static void press(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QAbstractButton* button(QMessageBox* alert, const QString& title)
    {
        // Titles must match in full, so asking for "Discard Changes in 2 Files" also checks the
        // number the alert shows.
        for (QAbstractButton* candidate : alert->buttons())
            if (candidate->text() == title)
                return candidate;
        ADD_FAILURE() << "no button " << title.toStdString();
        return nullptr;
    }
    // The delete sheet of a local branch, opened from its row in the sidebar; null when none showed.
    static QPointer<RemoveLocalBranchController> deleteSheetFromSidebar(RepositoryController* controller,
                                                                        const QString& branch)
    {
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        if (!sidebar)
            return nullptr;
        // For the branch `topic` this opens the menu of the row "Branches > topic" and picks
        // "Delete 'topic'…".
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Branches > " + branch}),
                                 {"Delete '" + branch + "'…"});
        return shownSheet<RemoveLocalBranchController>(controller);
    }
    // Chooses a hard reset of main to `target` in the revision list's menu, by its key, and submits it:
    // the alert that asks before anything is lost, and the sheet.
    static QPointer<QMessageBox> hardResetAlert(RepositoryController* controller, const std::string& target,
                                                ResetBranchWindowController*& sheet,
                                                const QString& item = QStringLiteral("Reset 'main' to Here…"))
    {
        ContextMenusTest::choose(ContextMenusTest::openRevisionMenu(controller, {QString::fromStdString(target)}),
                                 {item});
        // Handed back through the reference even when no alert follows: tests submit the same
        // sheet again after a Cancel, and one prints its status text when the alert is missing.
        sheet = shownSheet<ResetBranchWindowController>(controller);
        if (!sheet)
            return nullptr;
        press(sheet, Qt::Key_H);
        // Return is Cancel's: the reset is clicked.
        click(sheet->submitButton);
        return lossAlert(controller);
    }

    static bool exists(TestRepo& repo, const std::string& reference)
    {
        // Only the exit code is read, so a missing reference is an ordinary answer rather than an
        // error. HEAD on a branch without commits also counts as missing, since it resolves to
        // nothing.
        return repo.tryGit({"rev-parse", "--verify", "--quiet", reference}).exitCode == 0;
    }

    // The unstaged diff of `path` shown in the commit view with the lines from `first` to `last`
    // selected; null when it did not show.
    static CommitDiffTextView* selectedLines(CommitController* view, const QString& path, const QString& first,
                                             const QString& last)
    {
        view->stageFileViewController()->unstagedFileListView()->fileListController().select(path);
        CommitDiffTextView* textView = nullptr;
        // Selecting a file loads its diff later, and an earlier file's text may still be there.
        // Waiting for `last` to appear tells the wanted diff from an old one.
        waitFor([&] {
            CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
            textView = diff && !diff->commitTextViews().empty() ? diff->commitTextViews().back() : nullptr;
            return textView && textView->text().contains(last);
        });
        if (textView)
            textView->setSelection(textView->text().indexOf(first), textView->text().indexOf(last) + 2);
        return textView;
    }
};

// Covers both outcomes of the check: `topic` has commits of its own and must ask, while `merged`
// points at a commit main also has and must not.
TEST_F(LosingWorkTest, DeletingABranchWithCommitsNoOtherHoldsSaysHowManyAndAsks)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    // Branched before anything is added to topic, so it stays at "base" together with main.
    repo.branch("merged");
    repo.branch("topic");
    repo.checkout("topic");
    repo.commitFile("t.txt", "1\n", "first on topic");
    repo.commitFile("t.txt", "2\n", "second on topic");
    repo.checkout("main");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<RemoveLocalBranchController> sheet = deleteSheetFromSidebar(controller, "topic");
    ASSERT_TRUE(sheet);
    // The keys start on Cancel: Tab moves them to Delete.
    pressWhereTheKeysAre(sheet, Qt::Key_Tab);
    // Return now reaches the Delete button, which has the focus, rather than the default Cancel.
    pressWhereTheKeysAre(sheet, Qt::Key_Return);
    QPointer<QMessageBox> alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    // "first on topic" and "second on topic" are counted; "base" is not, as main and merged still
    // hold it.
    EXPECT_EQ(alert->text(), "Deleting 'topic' loses 2 commits.");
    // Return is Cancel: the branch and the sheet stay.
    press(alert, Qt::Key_Return);
    ASSERT_TRUE(closed(alert));
    // Declining the alert only goes back one step: the open sheet is submitted again below without
    // a new trip through the menu.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(exists(repo, "refs/heads/topic"));

    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Delete Anyway"));
    ASSERT_TRUE(waitFor([&] { return !exists(repo, "refs/heads/topic"); }));
    // The first sheet must be gone and its job finished before the next one is opened, or the
    // search for a shown sheet could meet the old one.
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    ASSERT_TRUE(waitForJobs(controller));

    // Nothing only on "merged": deleted without a question.
    sheet = deleteSheetFromSidebar(controller, "merged");
    ASSERT_TRUE(sheet);
    click(sheet->submitButton);
    ASSERT_TRUE(waitFor([&] { return !exists(repo, "refs/heads/merged"); }));
    // Needs no wait: the branch is already deleted, and a question would have had to come before
    // that.
    EXPECT_FALSE(tabOf(controller)->findChild<QMessageBox*>("lossConfirmation"));
}

// The delete sheets of a stash, a tag and a remote branch start on Cancel: Return, Space and
// Escape delete nothing. A remote branch holding the only copy of a commit says so and asks again.
TEST_F(LosingWorkTest, DeletingAStashATagOrARemoteBranchStartsOnCancel)
{
    // A bare repository on disk plays the server, so a test can ask it directly which branches it
    // still has.
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.tag("v1.0");
    repo.git({"remote", "add", "origin", "file://" + origin.path()});
    repo.git({"push", "-q", "origin", "main"});
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.commitFile("f.txt", "only here\n", "only on the server");
    repo.git({"push", "-q", "origin", "feature"});
    repo.git({"checkout", "-q", "main"});
    // Needs -D, as git refuses -d for a branch whose commits are not merged. Afterwards no local
    // branch holds the commit, only origin's `feature` and the tracking reference to it.
    repo.git({"branch", "-q", "-D", "feature"});
    repo.write("a.txt", "stashed\n");
    // Stashing also puts a.txt back to its committed text, so the repository opens without local
    // changes.
    repo.git({"stash", "push", "-q", "-m", "fix typo"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    struct Case {
        const char* row;
        const char* item;
        // Asks git whether the thing still exists. For the remote branch it asks origin itself,
        // since the local tracking reference could differ from the server.
        std::function<bool()> kept;
    };
    const Case cases[] = {
        {"Stashes > fix typo", "Delete 'fix typo'…", [&] { return exists(repo, "refs/stash"); }},
        {"Tags > v1.0", "Delete 'v1.0'…", [&] { return exists(repo, "refs/tags/v1.0"); }},
        {"Remotes > origin > feature", "Delete 'origin/feature'…", [&] { return exists(origin, "refs/heads/feature"); }},
    };
    // The three sheets are of different classes, so this looks for whichever sheet is visible
    // under the tab instead of naming a type. It returns null if none shows in time.
    const auto openSheet = [&](const Case& c) {
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {c.row}), {c.item});
        QPointer<KrelSheetController> sheet;
        waitFor([&] {
            for (auto* shown : tabOf(controller)->findChildren<KrelSheetController*>())
                if (shown->isVisible())
                    sheet = shown;
            return bool(sheet);
        });
        return sheet;
    };
    for (const Case& c : cases) {
        // Each key gets a freshly opened sheet, nine rounds in all. They use different routes:
        // Return goes to the default button, Space presses the focused one, and Escape rejects the
        // sheet.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(c.row) + " / key " + std::to_string(key));
            QPointer<KrelSheetController> sheet = openSheet(c);
            ASSERT_TRUE(sheet);
            EXPECT_TRUE(sheet->cancelButton->isDefault());
            pressWhereTheKeysAre(sheet, key);
            ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
            // A deletion started by mistake would still be running here; waiting for the jobs
            // keeps `kept` from answering too early.
            ASSERT_TRUE(waitForJobs(controller));
            EXPECT_TRUE(c.kept());
        }
    }

    // Moved to Delete, the remote branch's sheet names the commit it would leave nowhere.
    QPointer<KrelSheetController> sheet = openSheet(cases[2]);
    ASSERT_TRUE(sheet);
    pressWhereTheKeysAre(sheet, Qt::Key_Tab);
    pressWhereTheKeysAre(sheet, Qt::Key_Return);
    QPointer<QMessageBox> alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    // Only "only on the server" is lost; its parent "base" is also on main.
    EXPECT_EQ(alert->text(), "Deleting 'origin/feature' loses 1 commit.");
    pressWhereTheKeysAre(alert, Qt::Key_Return);
    ASSERT_TRUE(closed(alert));
    EXPECT_TRUE(exists(origin, "refs/heads/feature"));
    // The sheet outlived the declined alert, so submitting it again brings up a new alert.
    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Delete Anyway"));
    ASSERT_TRUE(waitFor([&] { return !exists(origin, "refs/heads/feature"); }));
}

// The count depends on what is deleted together. Removing only the local branch would leave its
// commit on origin/topic; with the remote box checked both holders go, and that one commit must be
// named.
TEST_F(LosingWorkTest, DeletingABranchWithItsUpstreamAsksForTheCommitsOnlyTheyHold)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.git({"remote", "add", "origin", "file://" + origin.path()});
    repo.branch("topic");
    repo.checkout("topic");
    repo.commitFile("t.txt", "1\n", "only on topic");
    // -u records origin/topic as the upstream, which is what the sheet's remote checkbox refers
    // to.
    repo.git({"push", "-q", "-u", "origin", "topic"});
    repo.checkout("main");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QPointer<RemoveLocalBranchController> sheet = deleteSheetFromSidebar(controller, "topic");
    ASSERT_TRUE(sheet);
    click(sheet->deleteRemoteCheckbox);
    ASSERT_TRUE(sheet->deleteRemoteCheckbox->isChecked());
    click(sheet->submitButton);
    QPointer<QMessageBox> alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Deleting 'topic' loses 1 commit.");
    click(button(alert, "Cancel"));
    ASSERT_TRUE(closed(alert));
    EXPECT_TRUE(exists(repo, "refs/heads/topic"));
    // Cancel has to stop both halves, so the server is asked as well as the local repository.
    EXPECT_TRUE(exists(origin, "refs/heads/topic"));

    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Delete Anyway"));
    ASSERT_TRUE(waitFor([&] { return !exists(origin, "refs/heads/topic"); }));
    // git drops the tracking reference after the remote answered: the job's end says it is done.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(exists(repo, "refs/heads/topic"));
    EXPECT_FALSE(exists(repo, "refs/remotes/origin/topic"));
}

TEST_F(LosingWorkTest, AHardResetNamesTheChangedFilesAndDoesNothingUntilConfirmed)
{
    TestRepo repo;
    const std::string base = repo.commitFile("a.txt", "a\n", "base");
    repo.commit("second", {{"a.txt", "a2\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "typed, never committed\n");
    repo.write("c.txt", "staged\n");
    repo.git({"add", "c.txt"});
    const std::string head = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    ResetBranchWindowController* sheet = nullptr;
    QPointer<QMessageBox> alert = hardResetAlert(controller, base, sheet);
    ASSERT_TRUE(alert);
    // b.txt is missing from the list although the reset removes it from the folder: its content is
    // committed, so no uncommitted change goes with it.
    EXPECT_TRUE(alert->informativeText().contains("Uncommitted changes in these files will be lost:\n    a.txt\n    c.txt"))
        << alert->informativeText().toStdString();
    click(button(alert, "Cancel"));
    ASSERT_TRUE(closed(alert));
    EXPECT_EQ(repo.revParse("HEAD"), head);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "typed, never committed\n");

    // No key is pressed this time: the sheet still has the hard reset chosen from before the
    // Cancel.
    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Reset and Discard Changes"));
    ASSERT_TRUE(waitFor([&] { return repo.revParse("HEAD") == base; }));
    // HEAD having moved does not mean that the job is over, so the files are read only after it
    // ends.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "a\n");
    // An empty status covers the other two files too: b.txt or c.txt left behind would show up as
    // untracked, since "base" has neither.
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
}

// git's hard reset replaces an untracked file where the commit has one, without a word.
TEST_F(LosingWorkTest, AHardResetNamesTheUntrackedFilesTheCommitWouldOverwrite)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.branch("topic");
    repo.checkout("topic");
    // notes.txt is committed on topic only, so the file written after going back to main is
    // untracked there and yet in the way of this commit.
    const std::string topic = repo.commitFile("notes.txt", "committed\n", "notes on topic");
    repo.checkout("main");
    repo.write("notes.txt", "only copy\n");
    const std::string head = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    ResetBranchWindowController* sheet = nullptr;
    QPointer<QMessageBox> alert = hardResetAlert(controller, topic, sheet);
    ASSERT_TRUE(alert);
    // Compared as a whole, which also shows that there is no list of changed files: a.txt is the
    // same as in HEAD.
    EXPECT_EQ(alert->informativeText(), "These untracked files will be overwritten:\n    notes.txt");
    click(button(alert, "Cancel"));
    ASSERT_TRUE(closed(alert));
    EXPECT_EQ(repo.revParse("HEAD"), head);
    EXPECT_EQ(fileBytes(repo.file("notes.txt")), "only copy\n");

    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Reset and Discard Changes"));
    ASSERT_TRUE(waitFor([&] { return repo.revParse("HEAD") == topic; }));
    ASSERT_TRUE(waitForJobs(controller));
    // The text of topic's commit has replaced the untracked one, the very loss the alert
    // announced.
    EXPECT_EQ(fileBytes(repo.file("notes.txt")), "committed\n");
}

// A branch without a commit yet has no HEAD to compare with: everything staged on it is at stake.
TEST_F(LosingWorkTest, AHardResetOfABranchWithoutCommitsNamesItsStagedFiles)
{
    TestRepo repo;
    const std::string base = repo.commitFile("a.txt", "a\n", "base");
    // An orphan checkout keeps the index and the files of the old branch. The next two steps clear
    // a.txt from both, so that new.txt is all the new branch has.
    repo.git({"checkout", "-q", "--orphan", "fresh"});
    repo.git({"rm", "-q", "--cached", "a.txt"});
    std::filesystem::remove(repo.file("a.txt"));
    repo.write("new.txt", "staged on the new branch\n");
    repo.git({"add", "new.txt"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    ResetBranchWindowController* sheet = nullptr;
    // The menu item names HEAD here, not a branch as in the other resets, so the default title
    // would not be found.
    QPointer<QMessageBox> alert = hardResetAlert(controller, base, sheet, QStringLiteral("Reset HEAD to Here…"));
    // When no alert came, the failure prints the sheet's status text if there is a sheet.
    ASSERT_TRUE(alert) << (sheet ? sheet->statusLabel->text().toStdString() : std::string());
    EXPECT_TRUE(alert->informativeText().contains("Uncommitted changes in these files will be lost:\n    new.txt"))
        << alert->informativeText().toStdString();
    click(button(alert, "Cancel"));
    ASSERT_TRUE(closed(alert));
    // HEAD still resolves to nothing, so the declined reset has not given the branch a commit.
    EXPECT_FALSE(exists(repo, "HEAD"));
    EXPECT_EQ(fileBytes(repo.file("new.txt")), "staged on the new branch\n");

    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Reset and Discard Changes"));
    // The name `fresh` resolves only once the reset has given the branch its first commit, so its
    // existence marks the moment.
    ASSERT_TRUE(waitFor([&] { return exists(repo, "fresh"); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.revParse("fresh"), base);
    // HEAD must still point to the branch by name; a detached HEAD at the same commit would make
    // symbolic-ref fail.
    EXPECT_EQ(repo.git({"symbolic-ref", "HEAD"}), "refs/heads/fresh\n");
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
}

// Going to develop puts two files at risk for different reasons: a.txt is tracked and edited,
// while notes.txt is untracked on main but part of develop's commit.
TEST_F(LosingWorkTest, CheckoutThatDiscardsNamesTheFilesFirst)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.branch("develop");
    repo.checkout("develop");
    repo.commitFile("notes.txt", "committed\n", "notes on develop");
    repo.checkout("main");
    repo.write("a.txt", "mine\n");
    repo.write("notes.txt", "only copy\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);

    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Branches > develop"}), {"Checkout 'develop'"});
    auto* sheet = shownSheet<CheckoutBranchController>(controller);
    ASSERT_TRUE(sheet);
    // The choice to discard stays set on the sheet, so the second submit below needs no new click
    // here.
    click(sheet->localChangesOptionsView->discardRadioButton);
    click(sheet->submitButton);
    QPointer<QMessageBox> alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    // Each kind of loss has its own paragraph, and a file appears under one of them only: edited
    // a.txt in the first, untracked notes.txt in the second.
    EXPECT_EQ(alert->informativeText(), "Uncommitted changes in these files will be lost:\n    a.txt\n\n"
                                        "These untracked files will be overwritten:\n    notes.txt");
    // Escape this time, where other tests click Cancel or press Return; HEAD and both files must
    // come through untouched.
    press(alert, Qt::Key_Escape);
    ASSERT_TRUE(closed(alert));
    EXPECT_EQ(repo.git({"symbolic-ref", "--short", "HEAD"}), "main\n");
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "mine\n");
    EXPECT_EQ(fileBytes(repo.file("notes.txt")), "only copy\n");

    click(sheet->submitButton);
    alert = lossAlert(controller);
    ASSERT_TRUE(alert);
    click(button(alert, "Discard Changes and Continue"));
    ASSERT_TRUE(waitFor([&] { return repo.git({"symbolic-ref", "--short", "HEAD"}) == "develop\n"; }));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "a\n");
    EXPECT_EQ(fileBytes(repo.file("notes.txt")), "committed\n");
}

// Mixes a tracked and an untracked file in one discard. The first can go back to its committed
// text, but the second has no other copy, so the alert must list them apart.
TEST_F(LosingWorkTest, DiscardingAnUntrackedFileSaysItIsDeletedForGood)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.write("a.txt", "changed\n");
    repo.write("notes.txt", "only copy\n");
    CommitController* view = listedCommitView(repo, 2);
    ASSERT_TRUE(view);

    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    QAbstractItemView* outline = list.outlineView();
    auto& model = list.dataSource();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // A plain click on row 0 starts a new selection, and Ctrl adds each later row to it.
        // Without the modifier the second click would replace the first.
        const Qt::KeyboardModifiers modifiers = row == 0 ? Qt::NoModifier : Qt::ControlModifier;
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, modifiers, outline->visualRect(index).center());
    }
    ASSERT_EQ(outline->selectionModel()->selectedRows().size(), 2);
    press(outline, Qt::Key_Delete);
    // The discard alert has its own object name, so the default one of lossAlert would not find
    // it.
    QPointer<QMessageBox> alert = lossAlert(view->repositoryController(), "discardFilesAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informativeText(), "All uncommitted changes will be lost.\n\n"
                                        "Uncommitted changes in these files will be lost:\n    a.txt\n\n"
                                        "These untracked files will be deleted for good:\n    notes.txt");
    click(button(alert, "Discard Changes in 2 Files"));
    ASSERT_TRUE(waitFor([&] { return repo.lines({"status", "--porcelain"}).empty(); }));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "a\n");
}

// Return or Space in a discard alert answers Cancel: the keys the hands are on never throw work away.
TEST_F(LosingWorkTest, ReturnOrSpaceInTheDiscardAlertKeepsTheChanges)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.write("a.txt", "changed\n");
    CommitController* view = listedCommitView(repo, 1);
    ASSERT_TRUE(view);

    QAbstractItemView* outline = view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // Fetched again in each round, because a model index is not meant to be kept while the
        // list may be refreshed.
        const QModelIndex first = outline->model()->index(0, 0);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualRect(first).center());
        press(outline, Qt::Key_Delete);
        QPointer<QMessageBox> alert = lossAlert(view->repositoryController(), "discardFilesAlert");
        ASSERT_TRUE(alert);
        // The Space round sends its key straight to this widget, so there has to be one.
        ASSERT_TRUE(alert->focusWidget());
        // Space acts on the button that has the focus, while Return sent to the alert itself goes
        // to its default button. The two rounds thus check both the focus and the default.
        press(key == Qt::Key_Space ? alert->focusWidget() : alert.data(), key);
        ASSERT_TRUE(closed(alert));
        ASSERT_TRUE(waitForJobs(view->repositoryController()));
        // The blank before M means that a.txt is changed in the folder and not staged, just as it
        // was before the alert.
        EXPECT_EQ(repo.git({"status", "--porcelain"}), " M a.txt\n");
        EXPECT_EQ(fileBytes(repo.file("a.txt")), "changed\n");
    }
}

// A folder made where a tracked file was deleted: git would delete the folder, with files the
// user never chose, to restore the file.
TEST_F(LosingWorkTest, DiscardingAFileAFolderNowReplacesKeepsTheFolder)
{
    TestRepo repo;
    repo.commitFile("notes", "old file\n", "base");
    // The file has to go first, since a folder cannot take a name that a file still holds.
    repo.remove("notes");
    repo.write("notes/today.txt", "only copy\n");
    // Two entries are expected: the deleted file `notes` and the untracked notes/today.txt.
    CommitController* view = listedCommitView(repo, 2);
    ASSERT_TRUE(view);

    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    QAbstractItemView* outline = list.outlineView();
    const QModelIndex deleted = list.dataSource().index(0, 0);
    // Makes sure that row 0 is the deleted file and not the entry from the new folder, so the
    // discard below is asked for the right one.
    ASSERT_EQ(deleted.data().toString(), QStringLiteral("notes"));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualRect(deleted).center());
    press(outline, Qt::Key_Delete);
    QPointer<QMessageBox> alert = lossAlert(view->repositoryController(), "discardFilesAlert");
    ASSERT_TRUE(alert);
    click(button(alert, "Discard"));
    // Even after the user confirms, the discard ends in an error sheet instead of restoring the
    // file.
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(view->repositoryController()) == 1; }));
    EXPECT_TRUE(lastErrorText(view->repositoryController()).contains("'notes' is now a folder"));
    EXPECT_EQ(fileBytes(repo.file("notes/today.txt")), "only copy\n");
    // -uall lists the files inside untracked folders one by one, so the output names today.txt
    // itself. The deletion of `notes` is still there as well: nothing was restored.
    EXPECT_EQ(repo.git({"status", "--porcelain", "-uall"}), " D notes\n?? notes/today.txt\n");
}

// Neither Return nor Space may destroy work or trust anything: the safe button is the default and
// has the keys. Each alert is answered once with each key, and the repository (or the account
// list) is asked afterwards.
TEST_F(LosingWorkTest, ReturnAndSpaceInAnAlertThatLosesWorkChooseTheSafeAnswer)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"f.txt", "one\ntwo\n"}});
    repo.write("a.txt", "a changed\n");
    repo.write("b.txt", "b changed\n");
    // The two added lines are the only change in f.txt. If they were discarded the file would
    // match its commit and drop out of the status, so comparing the status is enough to notice it.
    repo.write("f.txt", "one\nadd-a\nadd-b\ntwo\n");
    repo.write("notes.txt", "only copy\n");
    // Taken before any alert is opened; every round is compared with this text.
    const std::string status = repo.git({"status", "--porcelain"});
    CommitController* view = listedCommitView(repo, 4);
    ASSERT_TRUE(view);
    RepositoryController* controller = view->repositoryController();
    KrelWindowController* tab = tabOf(controller);
    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    QAbstractItemView* outline = list.outlineView();
    const TempDir folder;
    // A folder without a repository, so opening it leads to the offer to initialize one. A .git
    // inside it afterwards would mean that a key had accepted.
    const std::string plain = folder.file("plain");
    QDir().mkpath(QString::fromStdString(plain));
    giveWindowCommands();
    SharedAccounts accounts;
    accounts.add(RemoteType::GitHubEnterprise, QUrl("http://127.0.0.1:1"), "ann", std::nullopt);
    // Kept outside the cases so that the Return round opens the window and the Space round uses it
    // again.
    QPointer<AccountsWindowController> accountsWindow;

    struct Case {
        const char* alert;
        // Returns a plain QWidget because the repository question is a sheet while the others are
        // message boxes. Null means that nothing was shown, and the loop asserts on it.
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"Discard 2 Lines",
         [&]() -> QWidget* {
             CommitDiffTextView* lines = selectedLines(view, "f.txt", "add-a", "add-b");
             if (!lines)
                 return nullptr;
             QTest::keyClick(lines, Qt::Key_Delete);
             return lossAlert(controller, "discardLinesAlert");
         }},
        {"Discard Changes in 3 Files",
         [&]() -> QWidget* {
             const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
                 QTest::mouseClick(outline->viewport(), Qt::LeftButton, modifiers,
                                   outline->visualRect(list.dataSource().index(row, 0)).center());
             };
             clickRow(0, Qt::NoModifier);
             // Shift extends the selection from row 0 through row 2, three rows in all, which is
             // the number in the case's title.
             clickRow(2, Qt::ShiftModifier);
             press(outline, Qt::Key_Delete);
             return lossAlert(controller, "discardFilesAlert");
         }},
        {"Discard an untracked file",
         [&]() -> QWidget* {
             list.select(QStringLiteral("notes.txt"));
             press(outline, Qt::Key_Delete);
             return lossAlert(controller, "discardFilesAlert");
         }},
        {"Initialize Repository",
         [&]() -> QWidget* {
             ShowOpenRepositorySheetCommand::openFolder(tab, QString::fromStdString(plain));
             // Only a visible sheet counts, so one already answered in the earlier round and not
             // yet deleted is passed over.
             OpenRepositoryAlertController* shown = nullptr;
             waitFor([&] {
                 for (auto* sheet : tab->findChildren<OpenRepositoryAlertController*>())
                     if (sheet->isVisible())
                         shown = sheet;
                 return shown != nullptr;
             });
             return shown;
         }},
        {"Log out",
         [&]() -> QWidget* {
             if (!accountsWindow) {
                 // The window is reached as a user would reach it, through the first menu of the
                 // menu bar, with the item found by its title.
                 QMenu* menu = tab->mainWindow()->menuBar()->actions().front()->menu();
                 for (QAction* item : menu->actions())
                     if (item->text() == "Accounts…")
                         item->trigger();
                 // The assignment inside the condition looks the window up again on each poll and
                 // leaves accountsWindow set for the rest of the function and for the next round.
                 waitFor([&] { return (accountsWindow = tab->findChild<AccountsWindowController*>()) && accountsWindow->isVisible(); });
             }
             if (!accountsWindow)
                 return nullptr;
             accountsWindow->tableView()->selectRow(0);
             QTest::mouseClick(accountsWindow->removeButton(), Qt::LeftButton);
             QMessageBox* alert = nullptr;
             // lossAlert searches under the tab, but this alert is looked up under the accounts
             // window, so the wait is written out here. Clearing the name below serves the same
             // end: the second round finds its own alert.
             waitFor([&] { return (alert = accountsWindow->findChild<QMessageBox*>("logOutAlert")) && alert->isVisible(); });
             if (alert)
                 alert->setObjectName({});
             return alert;
         }},
    };
    for (const Case& c : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(std::string(c.alert) + (key == Qt::Key_Return ? " / Return" : " / Space"));
            // A QPointer, since answering may delete the alert while the wait below still looks at
            // it.
            QPointer<QWidget> alert = c.open();
            ASSERT_TRUE(alert);
            pressWhereTheKeysAre(alert, key);
            ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
            // Whatever a key set off by mistake must have finished before the checks, or the loss
            // would come too late to be seen.
            ASSERT_TRUE(waitForJobs(controller));
            EXPECT_EQ(repo.git({"status", "--porcelain"}), status);
            EXPECT_EQ(fileBytes(repo.file("notes.txt")), "only copy\n");
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(plain + "/.git")));
            // The account added above is still the only one, so neither key went through with the
            // logout.
            EXPECT_EQ(AccountManager::shared().accounts().size(), 1);
        }
    }
}

} // namespace
} // namespace krel::test
