/*
 * Drives the push sheets through their widgets and checks the outcome in git repositories: a
 * remote's bare repository, a clone of it and, where someone else's work matters, a second clone.
 * A test usually prepares refs with git commands, opens the clone in a tab, brings up a sheet by
 * its command, the toolbar or the sidebar menu, and then submits, cancels or tries to submit it.
 * Pushes run as jobs, so the tests wait for the jobs before they trust the remote's refs or the
 * count of error sheets. Expected results are mostly a commit id or a list of refs taken
 * beforehand, so a push that changed too little or too much shows up as a difference.
 */
#include "ui/AccessibleNames.h"
#include "ui/Commands/Remote/RemoteSheetsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reference/PushMultipleBranches.h"
#include "Commands/Remote/Push/Push.h"
#include "Commands/Remote/Push/PushMultipleTags.h"
#include "Commands/Remote/Push/PushTag.h"
#include "Commands/Remote/Push/AddCustomRefspecController.h"
#include "Commands/Remote/Push/PushMultipleBranchesWindowController.h"
#include "Commands/Remote/Push/PushMultipleTagsController.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Sheets/ErrorWindowController.h"
#include "ui/Screenshots.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/CheckBoxClick.h"
#include "ui/Sheets/ConfirmingAnswer.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/WithContextMenus.h"
#include "support/GitServers.h"
#include "support/StubPrograms.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

class PushSheetTest : public RemoteSheetsTest {
protected:
    // Runs the push command, finds the sheet it shows and waits until that sheet has loaded, since
    // the pop-ups are read right afterwards. A null `branch` leaves the choice to the command; the
    // tests that rely on this expect the checked-out branch. A failure here is only an EXPECT, so
    // null can come back and callers must assert on the result.
    PushWindowController* openPushSheet(RepositoryController* controller, LocalBranchPtr branch = nullptr)
    {
        Push::execute(CommandSupport::hostOf(controller), std::move(branch));
        auto* sheet = shownSheet<PushWindowController>(controller);
        EXPECT_TRUE(sheet && waitFor([&] { return sheet->isLoaded(); }));
        return sheet;
    }

    // Picks a target by its exact title. An ASSERT in a helper leaves only the helper, so a
    // missing title is reported here while the calling test runs on with the old choice.
    static void chooseTarget(PushWindowController* sheet, const QString& title)
    {
        const int index = sheet->remoteBranchesPopUpButton->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        sheet->remoteBranchesPopUpButton->setCurrentIndex(index);
        // Qt emits `activated` only for a choice made by the user, not for `setCurrentIndex`, so
        // it is emitted by hand to make the sheet react as it would to a real pick.
        emit sheet->remoteBranchesPopUpButton->activated(index);
    }

    // Enters `text` in the custom refspec sheet opened from the target menu.
    static void chooseCustomTarget(PushWindowController* sheet, const QString& text)
    {
        KrelSheetController* custom = nullptr;
        // Connect before choosing the target: the signal arrives while `chooseTarget` is still
        // running, and `custom` is checked straight after it.
        QObject::connect(sheet, &PushWindowController::customRefspecSheetShown,
                         [&custom](KrelSheetController* shown) { custom = shown; });
        chooseTarget(sheet, QStringLiteral("Custom…"));
        ASSERT_TRUE(custom);
        static_cast<AddCustomRefspecController*>(custom)->branchNameTextField->setText(text);
        // Closing may delete the custom sheet, so the wait below watches it through a QPointer and
        // takes either a null pointer or a hidden sheet as closed.
        const QPointer<KrelSheetController> shown(custom);
        QTest::mouseClick(custom->submitButton, Qt::LeftButton);
        // git checks the name before the sheet takes it.
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    }
};

// The branch exists only in the clone, so the sheet has to offer a new remote branch of the same
// name with tracking ticked. After the push, both the remote's ref and the clone's upstream
// settings are checked.
TEST_F(PushSheetTest, NewBranchGetsItsRemoteBranchAndUpstream)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    repo.branch("feature");
    repo.checkout("feature");
    // The commit puts `feature` ahead of `main`, so finding this id on the remote proves that the
    // new work arrived and not merely a branch of that name.
    const std::string sha = repo.commitFile("f.txt", "f\n", "feature work");
    RepositoryController* controller = openTab(repo);
    auto* sheet = openPushSheet(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "feature");
    EXPECT_TRUE(sheet->remotesView->isHidden()); // one remote
    for (const QLabel* label : sheet->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == "To remote:") << "a label for a hidden row";
    EXPECT_FALSE(sheet->trackView->isHidden());
    EXPECT_TRUE(sheet->trackCheckBox->isChecked());
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(), "new (origin/feature)");
    // The pop-ups show their choice whole, and grow with the sheet.
    for (QComboBox* popUp : {sheet->branchesPopUpButton.data(), sheet->remoteBranchesPopUpButton.data()}) {
        // The width of the text plus the icon is the least the pop-up needs. The comparison is
        // strict because the frame and arrow take room as well.
        const int wanted = popUp->fontMetrics().horizontalAdvance(popUp->currentText()) + popUp->iconSize().width();
        EXPECT_GT(popUp->width(), wanted) << popUp->currentText().toStdString();
        const int before = popUp->width();
        // Each pass widens the sheet by another 100 pixels, so the second pop-up is measured in a
        // sheet already grown once. `before` is therefore read inside the loop, just ahead of the
        // resize, and the new width is waited for.
        sheet->resize(sheet->width() + 100, sheet->height());
        EXPECT_TRUE(waitFor([&] { return popUp->width() > before; })) << popUp->currentText().toStdString();
    }
    // The corner kept for the application's icon shows it.
    const auto icons = sheet->contentView()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(std::any_of(icons.begin(), icons.end(), [](const QLabel* label) {
        // The size alone would also match an empty or fully transparent label, so one pixel must
        // be at least partly opaque. The null check comes first because a null image has no pixel
        // to read.
        const QImage image = label->pixmap().toImage();
        return label->size() == QSize(64, 64) && !image.isNull() && image.pixelColor(32, 32).alpha() > 0;
    }));
    // Taken before the submit, because a successful push closes the sheet.
    EXPECT_TRUE(saveScreenshotsInBothPalettes(*sheet, "push-sheet"));
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", "refs/heads/feature"})), sha);
    // Git keeps an upstream as two settings, the remote's name and the full ref on that remote.
    // Both must be written for `feature` to track `origin/feature`.
    EXPECT_EQ(configValue(repo, "branch.feature.merge"), "refs/heads/feature");
    EXPECT_EQ(configValue(repo, "branch.feature.remote"), "origin");
}

// With a remote called `team/alice`, the name `team/alice/main` cannot be split at its first
// slash: that would give a remote `team` and a branch `alice/main`. The push must land on `main`
// of `team/alice`.
TEST_F(PushSheetTest, ARemoteNamedWithASlashOffersItsExistingBranch)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    repo.git({"remote", "rename", "origin", "team/alice"});
    repo.git({"fetch", "-q", "team/alice"});
    // No branch is named, so git sets the upstream of the checked-out one, `main`. This is what
    // makes the sheet call the target "default".
    repo.git({"branch", "-q", "--set-upstream-to=team/alice/main"});
    const std::string sha = repo.commitFile("f.txt", "f\n", "more work");
    RepositoryController* controller = openTab(repo);
    auto* sheet = openPushSheet(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(), "default (team/alice/main)");
    // The names are joined into one string so that a failure prints which controls lack one.
    EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "") << "a screen reader names every control";
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", "refs/heads/main"})), sha);
}

// Local `main` tracks `origin/other` while the remote also has a `main`, so the default target and
// the target of the same name are different branches, and a mix-up of the two would show.
TEST_F(PushSheetTest, EachTargetLandsWhereItsTitleSays)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    repo.git({"push", "-q", "origin", "main:refs/heads/other"});
    repo.git({"fetch", "-q"});
    repo.git({"branch", "-q", "--set-upstream-to=origin/other", "main"});
    struct Case {
        QString choice;   // an item of the menu, or a text for "Custom…"
        bool custom;
        std::string lands; // the remote reference updated
    };
    // A custom text that starts with `refs/` is taken as the whole remote ref, so `refs/for/main`
    // stays as typed. Any other text is a branch name, so `release` lands on `refs/heads/release`.
    const Case cases[] = {
        {"default (origin/other)", false, "refs/heads/other"},
        {"origin/main", false, "refs/heads/main"},
        {"refs/for/main", true, "refs/for/main"},
        {"release", true, "refs/heads/release"},
    };
    RepositoryController* controller = openTab(repo);
    int round = 0;
    for (const Case& c : cases) {
        // Every round writes a new number into the file and so makes a new commit. A ref left by
        // an earlier round cannot pass the check below, and as each commit builds on the last, no
        // push needs force.
        const std::string sha = repo.commitFile("n.txt", std::to_string(++round) + "\n", "round");
        auto* sheet = openPushSheet(controller);
        ASSERT_TRUE(sheet);
        if (c.custom) {
            chooseCustomTarget(sheet, c.choice);
            // The pop-up shows a full ref unchanged and a branch name with its remote in front:
            // `release` becomes `origin/release`.
            EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(),
                      c.choice.startsWith("refs/") ? c.choice : "origin/" + c.choice);
        } else {
            chooseTarget(sheet, c.choice);
        }
        EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", c.lands})), sha) << c.choice.toStdString();
    }
    // The custom text is remembered for the repository.
    auto* sheet = openPushSheet(controller);
    ASSERT_TRUE(sheet);
    KrelSheetController* custom = nullptr;
    QObject::connect(sheet, &PushWindowController::customRefspecSheetShown,
                     [&custom](KrelSheetController* shown) { custom = shown; });
    chooseTarget(sheet, QStringLiteral("Custom…"));
    ASSERT_TRUE(custom);
    // Two custom texts were entered, `refs/for/main` and then `release`; the later one is offered
    // again.
    EXPECT_EQ(static_cast<AddCustomRefspecController*>(custom)->branchNameTextField->text(), "release");
    custom->cancelSheet();
    sheet->cancelSheet();
}

// F ticks the force box wherever the keys are: the pop-ups, which have them as the sheet opens,
// keep their choice instead of jumping to a branch named with an F.
TEST_F(PushSheetTest, FTicksForcePushWhereverTheKeysAre)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // Both names start with F, so a pop-up that took the key for its own search would have
    // somewhere to jump. Without such branches an unchanged choice would prove nothing.
    repo.branch("feature");
    repo.branch("fix");
    RepositoryController* controller = openTab(repo);
    auto* sheet = openPushSheet(controller);
    ASSERT_TRUE(sheet);
    sheet->activateWindow();
    // Qt reports a focus widget only for an active window, so the window must be active before the
    // focus is read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    ASSERT_EQ(sheet->branchesPopUpButton->currentText(), "main");
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && sheet->isAncestorOf(keys));
    bool ticked = false;
    for (QWidget* control : {keys, static_cast<QWidget*>(sheet->branchesPopUpButton.data()),
                             static_cast<QWidget*>(sheet->remoteBranchesPopUpButton.data()),
                             static_cast<QWidget*>(sheet->pushAllTagsCheckBox.data())}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F);
        // Each F toggles the box, so the expected state flips with every control: on, off, on, off
        // over the four.
        ticked = !ticked;
        EXPECT_EQ(sheet->forcePushCheckBox->isChecked(), ticked);
        EXPECT_EQ(sheet->branchesPopUpButton->currentText(), "main");
    }
    sheet->cancelSheet();
}

// The lease has to be the remote commit known when the sheet opened. If it were read at the time
// of the push, the fetch in between would have moved it to the foreign commit, and the forced push
// would then wipe out that commit.
TEST_F(PushSheetTest, ForcePushKeepsTheLeaseOfWhatTheSheetShowed)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    TestRepo other = otherClone(origin, folder);
    // Amending replaces a commit the remote already has, so the two histories part and an ordinary
    // push would be rejected.
    repo.git({"commit", "-q", "--amend", "-m", "rewritten"});
    RepositoryController* controller = openTab(repo);
    auto* sheet = openPushSheet(controller);
    ASSERT_TRUE(sheet);
    // The F key and a click both show the warning while the box is on.
    EXPECT_TRUE(sheet->forcePushWarningIcon->isHidden());
    QTest::keyClick(sheet, Qt::Key_F);
    EXPECT_TRUE(sheet->forcePushCheckBox->isChecked());
    EXPECT_FALSE(sheet->forcePushWarningIcon->isHidden());
    sheet->forcePushCheckBox->click();
    EXPECT_TRUE(sheet->forcePushWarningIcon->isHidden());
    QTest::keyClick(sheet, Qt::Key_F);
    EXPECT_FALSE(sheet->forcePushWarningIcon->isHidden());

    // Someone else pushes; a fetch brings it in while the sheet is open.
    const std::string foreign = other.commitFile("x.txt", "x\n", "foreign");
    other.git({"push", "-q", "origin", "main"});
    // Moves the clone's `origin/main` to the foreign commit while the sheet still holds the older
    // one. From here on the two possible leases differ.
    repo.git({"fetch", "-q"});
    // The push would take the server's commits off its branch: asked, and confirmed here.
    const QPointer<PushWindowController> pushSheet(sheet);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Refused, the push changed nothing: the sheet comes back with its choices, and says why.
    ASSERT_TRUE(confirmingWhileWaiting(sheet, QStringLiteral("lossConfirmation"), [&] {
        // Ends in one of two ways. If the sheet has gone, the wait stops at once and the assertion
        // after it fails; otherwise the push must be over, the button usable again and git's
        // reason on show.
        return !pushSheet || (!pushSheet->longOperationInProgress && pushSheet->submitButton->isEnabled() &&
                              pushSheet->statusLabel->text().contains("stale info"));
    }));
    ASSERT_TRUE(pushSheet);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(pushSheet->forcePushCheckBox->isChecked());
    EXPECT_EQ(errorSheetCount(controller), 0);
    // The other clone's commit is still the tip of the remote branch, so the force did not go
    // through.
    EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", "main"})), foreign);
    // git's "stale info" alone tells the user neither why nor what to do.
    const QString shown = pushSheet->statusLabel->text();
    EXPECT_TRUE(shown.contains("(stale info)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("someone else pushed to it")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("fetch, look at their commits")) << shown.toStdString();
    const auto job = jobNamed(controller, "Push 'main'");
    ASSERT_TRUE(job);
    // The colon at the end matters: in git's syntax the expected commit follows it. Without it git
    // would compare with the current tracking ref, which the fetch has already moved.
    EXPECT_NE(job->monitor()->output().indexOf("--force-with-lease=refs/heads/main:"), -1);
}

// Of three branches only `b2` cannot be pushed without force. The other two could go by
// themselves, so their absence from the remote shows that the push is atomic.
TEST_F(PushSheetTest, BranchesGoAllOrNoneAndRowsShowTheirDestination)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // Gives the remote a `b2` and an `elsewhere`. Local `b2` is later set to track `elsewhere`, so
    // its row can show whether the destination comes from the branch's name or from its upstream.
    repo.git({"push", "-q", "origin", "main:refs/heads/b2", "main:refs/heads/elsewhere"});
    repo.git({"fetch", "-q"});
    repo.git({"branch", "-q", "b1"});
    repo.git({"branch", "-q", "b2", "origin/b2"});
    repo.git({"branch", "-q", "--set-upstream-to=origin/elsewhere", "b2"});
    repo.checkout("b2");
    repo.git({"reset", "-q", "--hard", "HEAD"});
    // The amended commit is a sibling of the one in `origin/b2` rather than a descendant, which is
    // what makes the remote reject it.
    repo.git({"commit", "-q", "--amend", "-m", "not a fast-forward of origin/b2"});
    repo.checkout("main");
    repo.git({"branch", "-q", "b3"});
    // Taken after the setup pushes and before the sheet, so any difference later comes from the
    // sheet's own push.
    const auto before = refsUnder(origin.bare, "refs/heads/");
    RepositoryController* controller = openTab(repo);
    // The order given here is the order of the table's rows: `b1` is row 0 and `b2` is row 1.
    std::vector<LocalBranchPtr> branches;
    for (const char* name : {"b1", "b2", "b3"})
        branches.push_back(referenceNamed<LocalBranch>(controller, QStringLiteral("refs/heads/") + name));
    PushMultipleBranches::execute(CommandSupport::hostOf(controller), controller->document()->repositoryData()->remotes.front(), branches);
    auto* sheet = shownSheet<PushMultipleBranchesWindowController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton->text(), "Push 3 Branches");
    EXPECT_EQ(sheet->tableView->item(0, 1)->text(), "origin/b1 (new)");
    EXPECT_EQ(sheet->tableView->item(1, 1)->text(), "origin/b2"); // not the branch it tracks
    // None went: the sheet stays, with git's reason.
    EXPECT_TRUE(submitRefused(sheet).contains("b2 -> b2"));
    ASSERT_TRUE(waitForJobs(controller));
    // Neither `b1` nor `b3` was created, though nothing stood in the way of either alone.
    EXPECT_EQ(refsUnder(origin.bare, "refs/heads/"), before);
}

// A push cancelled while the server holds what was sent: git stops, the server goes on and
// creates the branch, before the first read of the remote's branches ends or only after it.
// Krel says the remote may have taken it and reads the remote's branches again until they show
// the branch the remote holds.
TEST_F(PushSheetTest, ACancelledPushSaysTheRemoteMayHaveTakenItAndReadsItsBranchesAgain)
{
    // `fromSheet` chooses how the push starts and which Cancel button stops it.
    // `takenAfterFirstRead` chooses whether the server creates the branch before or after the
    // first read of the remote ends.
    struct Case {
        bool fromSheet;
        bool takenAfterFirstRead;
    };
    for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        const bool fromSheet = c.fromSheet;
        SCOPED_TRACE(std::string(fromSheet ? "push sheet" : "Shift-click on Push") +
                     (c.takenAfterFirstRead ? ", taken after the first read" : ""));
        TempDir scripts;
        // The two files are signals between processes: the hook creates `started` when the pack
        // has arrived, and the test creates `release` to let the hook finish. Both scripts poll up
        // to 600 times at 0.05 seconds, so they give up after about 30 seconds even if the test
        // stops early.
        const std::string started = scripts.file("started");
        const std::string release = scripts.file("release");
        ServedProject served;
        TestRepo bare = TestRepo::at(served.root.file("project.git"));
        // The server holds the received pack in its hook until the test lets it go, silent meanwhile
        // so that the gone client does not end it.
        writeScript(bare.path() + "/hooks/pre-receive",
                    "touch '" + started + "'\n"
                    "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n");
        // Git updates the refs only after `pre-receive` has ended with success, so the branch
        // stays absent for as long as the hook waits.
        bare.git({"config", "receive.keepAlive", "0"});
        // A read of the remote during the held push reaches it once the server has taken the push, as
        // a server that finishes after the cancel has it.
        writeScript(scripts.file("access"),
                    "[ \"$1\" = upload-pack ] && [ -e '" + started + "' ] || exit 0\n"
                    "i=0; while ! git --git-dir='" + bare.path() + "' rev-parse -q --verify refs/heads/feature >/dev/null"
                    " && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n");
        // The script holds back only reads made after `started` exists, so the clone below and the
        // push itself pass at once. The round where the branch comes late passes no script: its
        // first read is answered straight away, without `feature`.
        GitDaemon daemon(served.root.path(), c.takenAfterFirstRead ? std::string() : scripts.file("access"));
        TempDir folder;
        runProgram({"git", "clone", "-q", daemon.url("project.git"), folder.file("clone")}, folder.path());
        TestRepo repo = TestRepo::at(folder.file("clone"));
        repo.branch("feature");
        repo.checkout("feature");
        const std::string sha = repo.commitFile("f.txt", "f\n", "feature work");

        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(waitForJobs(controller));
        MainWindow* window = tabOf(controller)->mainWindow();
        auto* pushButton = window->toolbar()->findChild<QToolButton*>(QStringLiteral("showPushSheet"));
        ASSERT_TRUE(pushButton);
        // The sheet waits for its push, and its Cancel stops it; the toolbar's stops one started at once.
        QAbstractButton* cancel = window->toolbarManager()->statusView()->cancelJobButton();
        if (fromSheet) {
            QTest::mouseClick(pushButton, Qt::LeftButton);
            auto* sheet = shownSheet<PushWindowController>(controller);
            ASSERT_TRUE(sheet && waitFor([&] { return sheet->isLoaded() && sheet->submitButton->isEnabled(); }));
            QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
            cancel = sheet->cancelButton;
        } else {
            // A Shift-click pushes without showing a sheet, so `cancel` stays the toolbar's
            // button.
            QTest::mouseClick(pushButton, Qt::LeftButton, Qt::ShiftModifier);
        }
        // Only once the hook runs has the server received the push. A cancel before that would
        // stop it with nothing to take, and there would be no doubt to report.
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(started); }));
        // A mouse click on a hidden or disabled button does nothing, so the button must be ready
        // before the test presses it.
        ASSERT_TRUE(waitFor([&] { return cancel->isVisible() && cancel->isEnabled(); }));
        QTest::mouseClick(cancel, Qt::LeftButton);

        ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
        EXPECT_TRUE(lastErrorText(controller).contains("'origin' may have taken what was sent"))
            << lastErrorText(controller).toStdString();
        const auto push = jobNamed(controller, "Push 'feature'");
        ASSERT_TRUE(push);
        EXPECT_TRUE(push->monitor()->isCanceled());
        // The hook is still waiting, so the branch does not exist yet although the user has
        // already been told that it may come.
        EXPECT_NE(bare.tryGit({"rev-parse", "-q", "--verify", "refs/heads/feature"}).exitCode, 0);
        SidebarController* sidebar = tabOf(controller)->sidebar();
        if (c.takenAfterFirstRead) {
            std::shared_ptr<Job> firstRead;
            ASSERT_TRUE(waitFor([&] {
                // The job is looked up again on every poll because the read may not have started
                // yet when the wait begins.
                firstRead = jobNamed(controller, "Fetch 'origin'");
                return firstRead && firstRead->status() == Job::Status::finished;
            }));
            ASSERT_TRUE(waitForJobs(controller));
            // The first read is over and found no `feature`. The row that appears further down can
            // therefore come only from a later read.
            EXPECT_FALSE(SidebarTest::sidebarRow(sidebar, "Remotes > origin > feature"));
        }

        writeFile(release, "");
        // Waits for the server first and the sidebar second, so a failure tells whether the branch
        // was never created or was created and not noticed.
        ASSERT_TRUE(waitFor([&] { return bare.tryGit({"rev-parse", "-q", "--verify", "refs/heads/feature"}).exitCode == 0; }));
        EXPECT_EQ(trimmed(bare.git({"rev-parse", "refs/heads/feature"})), sha);
        EXPECT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Remotes > origin > feature") != nullptr; }));
        EXPECT_EQ(trimmed(repo.git({"rev-parse", "refs/remotes/origin/feature"})), sha);
        // The next round's tab would open behind the error sheet left open on this one.
        manager().closeAllWindows();
    }
}

// The push fixture joined with the context menu support, for the test below that opens the
// sidebar's menu.
class PushSheetWithMenusTest : public WithContextMenus<PushSheetTest> {};

// A remote branch "feature" leaves no room for "feature/x" on that remote: the push sheet, its
// custom target and the push of several branches say so as they show it and push nothing, where
// git would fail once the sheet had closed; a target with room goes.
TEST_F(PushSheetWithMenusTest, ATargetTheRemotesBranchesLeaveNoRoomForIsRefusedBeforeThePush)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // Git treats the parts of a ref name as nested, so one name cannot be both a branch and a
    // folder of branches. `feature` blocks `feature/x` from above, and `team/alice` blocks `team`
    // from below.
    repo.git({"push", "-q", "origin", "main:refs/heads/feature", "main:refs/heads/team/alice"});
    repo.git({"fetch", "-q"});
    // The clone has no local `feature`, only the remote-tracking one, so this name is allowed here
    // and clashes only on the remote.
    repo.branch("feature/x");
    repo.checkout("feature/x");
    const std::string sha = repo.commitFile("x.txt", "x\n", "x work");
    const auto before = refsUnder(origin.bare, "refs/heads/");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(waitForJobs(controller));
    auto* pushButton = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showPushSheet"));
    ASSERT_TRUE(pushButton);
    QTest::mouseClick(pushButton, Qt::LeftButton);
    auto* sheet = shownSheet<PushWindowController>(controller);
    ASSERT_TRUE(sheet && waitFor([&] { return sheet->isLoaded(); }));
    const QString refusal = QStringLiteral("'origin' has the branch 'feature': no branch can go inside it");
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(), "new (origin/feature/x)");
    EXPECT_TRUE(sheet->statusLabel->isVisible() && sheet->statusLabel->text() == refusal)
        << sheet->statusLabel->text().toStdString();
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // Return must not get past the disabled button. Waiting for the jobs gives a push started by
    // mistake time to show in the refs compared below.
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(refsUnder(origin.bare, "refs/heads/"), before);

    // "Custom…", the menu's last item, by keys.
    QComboBox* targets = sheet->remoteBranchesPopUpButton;
    QTest::mouseClick(targets, Qt::LeftButton);
    // The keys go to the pop-up's list, so it has to be open first. End then moves to the last
    // item and Return picks it.
    ASSERT_TRUE(waitFor([&] { return targets->view()->isVisible(); }));
    QTest::keyClick(targets->view(), Qt::Key_End);
    QTest::keyClick(targets->view(), Qt::Key_Return);
    // The custom sheet is looked for on the push sheet, which it was opened from, and not on the
    // tab's controller as the others are.
    auto* custom = shownSheet<AddCustomRefspecController>(static_cast<QWidget*>(sheet));
    ASSERT_TRUE(custom);
    QLineEdit* field = custom->branchNameTextField;
    struct Typed {
        QString name;
        QString refusal;
    };
    // The first two names fail for opposite reasons: `feature/y` lies inside an existing branch,
    // and `team` would contain one. `topic` has room, so its empty refusal ends the loop with the
    // text still in the field for the submit below.
    for (const Typed& typed : {Typed{"feature/y", refusal}, Typed{"team", "'origin' has the branch 'team/alice' inside this name"},
                               Typed{"topic", {}}}) {
        // Selects the whole text so that the next name replaces the last one instead of being
        // added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed.name);
        EXPECT_EQ(field->text(), typed.name);
        if (typed.refusal.isEmpty())
            break;
        EXPECT_TRUE(custom->statusLabel->isVisible() && custom->statusLabel->text() == typed.refusal)
            << custom->statusLabel->text().toStdString();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(custom->isVisible());
    }
    const QPointer<KrelSheetController> shownCustom(custom);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shownCustom || !shownCustom->isVisible(); }));
    EXPECT_EQ(targets->currentText(), "origin/topic");
    EXPECT_FALSE(sheet->statusLabel->isVisible()) << sheet->statusLabel->text().toStdString();
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !sheet->isVisible(); }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // The remote's `topic` holds the tip of local `feature/x`: the custom name changes where the
    // commit goes, not what is pushed.
    EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", "refs/heads/topic"})), sha);

    // The push of several branches, from the sidebar's menu: all or none go.
    SidebarController* sidebar = tabOf(controller)->sidebar();
    ASSERT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Branches > feature > x") != nullptr; }));
    QMenu* menu = ContextMenusTest::openSidebarMenu(sidebar, {"Branches > feature > x", "Branches > main"});
    ASSERT_TRUE(menu);
    ContextMenusTest::choose(menu, {"Push 2 Branches to 'origin'…"});
    auto* several = shownSheet<PushMultipleBranchesWindowController>(controller);
    ASSERT_TRUE(several);
    // Only `feature/x` is blocked, yet the whole sheet is refused: `main` is not pushed by itself.
    EXPECT_TRUE(several->statusLabel->isVisible() && several->statusLabel->text() == refusal)
        << several->statusLabel->text().toStdString();
    EXPECT_FALSE(several->submitButton->isEnabled());
    QTest::keyClick(several, Qt::Key_Return);
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(several->isVisible());
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // With `-q --verify`, rev-parse exits with 1 and no message when the ref is missing, so 1
    // means the branch was not created.
    EXPECT_EQ(origin.bare.tryGit({"rev-parse", "-q", "--verify", "refs/heads/feature/x"}).exitCode, 1);
    QTest::keyClick(several, Qt::Key_Escape);
}

TEST_F(PushSheetTest, PushedTagsAppearOnTheRemote)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    // One lightweight and one annotated tag: the first points straight at a commit, the second at
    // a tag object of its own.
    repo.tag("v1");
    repo.annotatedTag("v2", "second");
    RepositoryController* controller = openTab(repo);
    std::vector<TagPtr> tags{referenceNamed<Tag>(controller, "refs/tags/v1"), referenceNamed<Tag>(controller, "refs/tags/v2")};
    // No remote is passed, so the sheet picks one itself; here that is `origin`, the only one.
    PushMultipleTags::execute(CommandSupport::hostOf(controller), nullptr, tags);
    auto* sheet = shownSheet<PushMultipleTagsController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->sheetDescription->text(), "Push 2 tags to remote repository");
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitForJobs(controller));
    // Comparing the two lists whole catches a missing tag, an extra one or a changed target in a
    // single check.
    EXPECT_EQ(refsUnder(origin.bare, "refs/tags/"), refsUnder(repo, "refs/tags/"));
}

// The job of a tag push tells what it did: the tag was pushed, or the remote had it already.
TEST_F(PushSheetTest, TagPushJobSaysWhatItDid)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    repo.tag("v1");
    RepositoryController* controller = openTab(repo);
    // The same tag is pushed twice. The first round creates it on the remote, and the second finds
    // it there and must still succeed, with another message.
    for (const char* said : {"Pushed refs/tags/v1", "everything is up to date"}) {
        PushTag::execute(CommandSupport::hostOf(controller), referenceNamed<Tag>(controller, "refs/tags/v1"));
        auto* sheet = shownSheet<PushTagController>(controller);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", "refs/tags/v1"})), trimmed(repo.git({"rev-parse", "v1"})));
        // Both rounds make a job of this name, so the second depends on the lookup returning the
        // newer one.
        const auto job = jobNamed(controller, "Push 'v1'");
        ASSERT_TRUE(job);
        EXPECT_EQ(job->monitor()->progressMessage(), said);
    }
}

// The remote refuses tags it has with other targets: the others still go, and the push is a
// failure that names every refused tag.
TEST_F(PushSheetTest, RefusedTagsFailThePushAndAreEachNamed)
{
    for (const bool allTagsOfTheBranchPush : {true, false}) {
        SCOPED_TRACE(allTagsOfTheBranchPush ? "push sheet, all tags" : "push tags sheet");
        TempDir folder;
        Remote origin;
        TestRepo repo = cloneWithOrigin(origin, folder);
        TestRepo other = otherClone(origin, folder);
        // This commit exists only in the other clone, so its `v1` and `v2` point elsewhere than
        // the tags of the same names made below.
        other.commitFile("b.txt", "b\n", "their work");
        other.tag("v1");
        other.tag("v2");
        // Only the tags are pushed. The remote's `main` stays where it was, so in the round with
        // the push sheet the branch itself gives no reason for a refusal.
        other.git({"push", "-q", "origin", "v1", "v2"});
        for (const char* tag : {"v1", "v2", "v3"})
            repo.tag(tag);
        const auto theirs = refsUnder(origin.bare, "refs/tags/");
        RepositoryController* controller = openTab(repo);
        KrelSheetController* sheet = nullptr;
        if (allTagsOfTheBranchPush) {
            auto* push = openPushSheet(controller);
            ASSERT_TRUE(push);
            // The box may open already ticked from the stored preference, and a click would then
            // untick it.
            if (!push->pushAllTagsCheckBox->isChecked())
                clickCheckBox(push->pushAllTagsCheckBox);
            sheet = push;
        } else {
            std::vector<TagPtr> tags;
            for (const char* tag : {"v1", "v2", "v3"})
                tags.push_back(referenceNamed<Tag>(controller, QStringLiteral("refs/tags/") + tag));
            PushMultipleTags::execute(CommandSupport::hostOf(controller), nullptr, tags);
            sheet = shownSheet<PushMultipleTagsController>(controller);
            ASSERT_TRUE(sheet);
        }
        // Nothing changed here: the sheet stays, and git's reason names each refused tag.
        const QString error = submitRefused(sheet);
        ASSERT_TRUE(waitForJobs(controller));
        // Git reports a refused tag on a line such as `[rejected] v1 -> v1 (already exists)`.
        // Finding one of the names would not be enough, so each is matched in a line of its own.
        for (const char* tag : {"v1", "v2"})
            EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(\[rejected\]\s+%1 -> %1 )").arg(QLatin1String(tag)))
                            .match(error)
                            .hasMatch())
                << tag << ": " << error.toStdString();
        EXPECT_EQ(trimmed(origin.bare.git({"rev-parse", "refs/tags/v3"})), repo.revParse("v3"));
        auto now = refsUnder(origin.bare, "refs/tags/");
        // The list is in name order, so `v3` is its last entry. With it removed, `v1` and `v2`
        // must equal what the other clone pushed; had `v3` not arrived, this would drop `v2` and
        // the comparison would fail.
        now.pop_back(); // v3
        EXPECT_EQ(now, theirs);
        const auto job = jobNamed(controller, allTagsOfTheBranchPush ? "Push 'main'" : "Push 3 tags to origin");
        ASSERT_TRUE(job);
        // One tag did go through, but the job still counts as failed because others were refused.
        EXPECT_EQ(job->monitor()->state(), JobMonitorState::failed);
        // The setting lives in the shared defaults, not in the sheet, so it is put back to false
        // to keep a ticked box from carrying over to sheets opened later.
        UserDefaults::standard().set(PreferenceKey::pushSheetPushAllTags, false);
    }
}

} // namespace
} // namespace krel::test
