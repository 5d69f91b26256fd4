/*
 * Checks what the error sheet says and which repair it offers, from its bare text functions up to
 * repairs that change a real repository. Tests of the fixture start with a fresh repository of one
 * commit and a window open on it, and put sheets up through show(), which waits until they are
 * visible. Many errors come from git commands that really fail, so git's own wording is part of
 * what is tested. Where a test shows several sheets in turn, it closes one before the next, and a
 * QPointer that turns null tells that a sheet has been deleted.
 */
#include "ui/GivenServices.h"
#include "ui/Window/WindowTestSupport.h"

#include "Runs/Output/GitFailure.h"
#include "Sheets/ErrorWindowController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Widgets/TextViews/GitOutputHighlighter.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTextEdit>
#include <QToolTip>

#include <atomic>

using namespace krel;
using namespace krel::test;
using ErrorKind = ResultError::Kind;

namespace {

class ErrorSheetTest : public WindowTest {
protected:
    TestRepo repo;
    KrelWindowController* window = nullptr;
    void SetUp() override
    {
        WindowTest::SetUp();
        // The committed content "x" is the base that later tests change, stage or bring into
        // conflict.
        repo.commit("first", {{"f.txt", "x"}});
        window = open(repo.path());
    }
    ErrorWindowController* show(const ResultError& error)
    {
        ErrorWindowController* sheet = window->showError(error);
        // A function that returns a value cannot use ASSERT, so a failure is recorded and the
        // sheet, possibly null, still goes back to the caller. The null check comes first and
        // skips the wait.
        EXPECT_TRUE(sheet && waitFor([sheet] { return sheet->isVisible(); }));
        return sheet;
    }
};

// Needs no window: text() and repairTitle() are static and work from the error alone.
TEST(ErrorSheetTextTest, EveryCaseShowsItsTextAndRepair)
{
    // The message is the same for both kinds, so the kind alone decides whether the advice about
    // passwords follows it.
    const auto connection = [](ConnectionError::Kind kind) {
        return ResultError::connection(std::make_shared<ConnectionError>(QStringLiteral("Authentication failed"), kind));
    };
    struct Case {
        ResultError error;
        QString text;
        QString repair;
    };
    // Output and error text are joined by a line break, and an empty half leaves no blank line.
    // "gitflow-shFlags" brings its repair when it stands in the error text, not in the output. The
    // unlock title gives a count from two files on; none or one reads the same.
    const Case cases[] = {
        {ResultError::gitUnknownError("out", "err"), "out\nerr", ""},
        {ResultError::gitUnknownError("", "flow: gitflow-shFlags: line 1"), "flow: gitflow-shFlags: line 1", "How to Fix?"},
        {ResultError::gitUnknownError("gitflow-shFlags", "x"), "gitflow-shFlags\nx", ""},
        {ResultError(ErrorKind::gitCallbackUnknownError, "callback"), "callback", ""},
        {ResultError::tagMismatch("", "would clobber existing tag", nullptr, nullptr), "would clobber existing tag",
         "Force Fetch"},
        {ResultError::lfsFileIsLocked("o", "e", nullptr, {}), "o\ne", "Force Unlock"},
        {ResultError::lfsFileIsLocked("o", "e", nullptr, {"a"}), "o\ne", "Force Unlock"},
        {ResultError::lfsFileIsLocked("o", "e", nullptr, {"a", "b"}), "o\ne", "Force Unlock 2 Files"},
        {ResultError::gitCommitFailed(nullptr, "msg", false, false, "*** Please tell me who you are\n"),
         "*** Please tell me who you are\n", "Setup identity for this repository"},
        {connection(ConnectionError::Kind::generic),
         "Authentication failed\n\nIf the password or passphrase was wrong, try again: Krel asks for it. One stored "
         "in the keyring that the server refused has been forgotten; a new one is kept only once the server accepts it.",
         ""},
        {connection(ConnectionError::Kind::gitHubConnectionError), "Authentication failed", ""},
        {ResultError(ErrorKind::repositoryIsLocked, "index.lock exists"), "index.lock exists", "Remove .git/index.lock"},
        {ResultError(ErrorKind::patchDoesNotApply, "patch failed"),
         "patch failed\nkrel: try to disable 'ignore whitespaces'", ""},
        {ResultError(ErrorKind::gitWorkingDirectoryNotExists, "/gone"), "The folder '/gone' does not exist: it was deleted, moved or renamed.", ""},
        {ResultError(ErrorKind::generic, "plain"), "plain", ""},
        {ResultError(ErrorKind::gitAgreeingToXCodeLicenseRequired), "", "Switch to Krel git"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.description().toStdString());
        // An empty text means that it is not compared here. That is the Xcode case, whose
        // beginning is checked after the loop; its repair title is still compared.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(ErrorWindowController::text(c.error), c.text);
        }
        EXPECT_EQ(ErrorWindowController::repairTitle(c.error, false), c.repair);
    }
    EXPECT_TRUE(ErrorWindowController::text(ResultError(ErrorKind::gitAgreeingToXCodeLicenseRequired))
                    .startsWith(QStringLiteral("Please run Xcode and agree with the license!\n\n")));
}

TEST_F(ErrorSheetTest, TheSheetShowsTheTextAndACancelledJobShowsNothing)
{
    // A cancelled job is no failure to report, so showError returns null. Code that shows errors
    // has to expect that.
    EXPECT_EQ(window->showError(ResultError(ErrorKind::canceled)), nullptr);
    EXPECT_EQ(window->visibleSheet(), nullptr);

    ErrorWindowController* sheet = show(ResultError::gitUnknownError("fatal: bad", "error: worse\nhint: try this"));
    EXPECT_EQ(sheet->errorTextView()->toPlainText(), QStringLiteral("fatal: bad\nerror: worse\nhint: try this"));
    // Styled as the activity window styles git's output.
    const auto styleAt = [sheet](const QString& text) {
        // find() leaves the cursor at the end of the match, and charFormat() gives the format of
        // the character before it, here the "d" of "bad". It reads formats stored in the document,
        // so colours laid over it by a layout would not be seen.
        QTextCursor cursor(sheet->errorTextView()->document()->find(text));
        return cursor.charFormat();
    };
    using Style = GitOutputHighlighter::Style;
    EXPECT_EQ(styleAt("bad").fontWeight(), GitOutputHighlighter::format(Style::important).fontWeight());
    EXPECT_EQ(styleAt("try").foreground(), GitOutputHighlighter::format(Style::hint).foreground());
    // Were these two colours equal, the check before would pass on text that was never styled.
    EXPECT_NE(GitOutputHighlighter::format(Style::hint).foreground(), GitOutputHighlighter::format(Style::output).foreground());
    EXPECT_TRUE(sheet->errorTextView()->isReadOnly());
    // This error has no repair, so the button stays hidden.
    EXPECT_FALSE(sheet->firstButton()->isVisible());
    EXPECT_EQ(window->visibleSheet(), sheet);
    EXPECT_TRUE(sheet->isModal());
}

// git's own failures, as the sheet shows them: what happened leads, a stop on conflicts says what
// to do next, and git's text stays as git wrote it.
TEST_F(ErrorSheetTest, WhatWentWrongLeadsAndAStopOnConflictsSaysWhatToDoNext)
{
    // Turns a finished git run into the error the sheet is given, and records a failure if the
    // command succeeded after all, since the case would then test nothing.
    const auto failure = [](const RunResult& run) {
        EXPECT_NE(run.exitCode, 0);
        return ResultError::gitUnknownError(QString::fromStdString(run.out), QString::fromStdString(run.err),
                                            run.exitCode);
    };
    TempDir parent;
    TestRepo upstream = TestRepo::initIn(parent, "upstream");
    upstream.git({"clone", "-q", upstream.path(), parent.file("clone")});
    TestRepo clone = TestRepo::at(parent.file("clone"));
    // From here both sides hold a different f.txt, so the pull below stops on a conflict.
    upstream.commit("theirs", {{"f.txt", "theirs\n"}});
    clone.commit("ours", {{"f.txt", "ours\n"}});
    // g.txt is committed first because autostash sets aside changes to tracked files only. The
    // later "uncommitted" is what it takes away and the abort has to bring back.
    clone.write("g.txt", "local change\n");
    clone.git({"add", "g.txt"});
    clone.git({"commit", "-q", "-m", "g"});
    clone.write("g.txt", "uncommitted\n");
    // Nothing here sets up git flow or a remote, so the git-flow and git-lfs commands below fail
    // for a reason of their own.
    TestRepo plain;
    plain.commit("base", {{"a.txt", "a\n"}});
    repo.git({"branch", "other"});
    repo.git({"checkout", "-q", "other"});
    repo.commitFile("f.txt", "other", "other");
    repo.git({"checkout", "-q", "main"});
    // Written after the switch back to main. With "x" on main, "other" on the branch and "local"
    // on disk, a checkout of the branch would lose the local text, so git refuses it.
    repo.write("f.txt", "local");

    struct Case {
        const char* what;
        ResultError error;
        const char* title;
        const char* headline; // none: no headline
        const char* shown;    // in the details
        // Text the details must not hold; empty means no check. For the merge it is git's own
        // stash advice, for the refused push an arrow character that must not replace git's "->".
        const char* notShown;
    };
    // The git commands run while this array is filled, in the order written and before the first
    // sheet is shown. The clone is therefore still in its stopped merge when the loop ends. The
    // last case has no headline because its text is already one sentence.
    const Case cases[] = {
        {"merge stopped on conflicts, local changes set aside",
         failure(clone.tryGit({"pull", "--no-rebase", "--autostash", "origin", "main"})), "Conflicts",
         "Git stopped because some files have conflicts.",
         "krel: your local changes were set aside; git puts them back once the merge is committed or aborted.",
         "git stash pop"},
        {"fatal", failure(repo.tryGit({"fetch", "nowhere"})), "Error",
         "'nowhere' does not appear to be a git repository", "fatal: 'nowhere' does not appear", ""},
        {"push refused", ResultError::gitUnknownError("", "To ../r.git\n ! [rejected]        main -> main (fetch first)\n"
                                                          "error: failed to push some refs to '../r.git'\n"),
         "Error", "Failed to push some refs to '../r.git'", "main -> main", "\u2192"},
        {"checkout refused", GitFailure::classify(failure(repo.tryGit({"checkout", "other"}))), "Error",
         "The checkout would overwrite local changes, so nothing was checked out.",
         "would be overwritten by checkout", ""},
        {"connection cut", ResultError::gitUnknownError("", "error: RPC failed; curl 18 transfer closed with outstanding read data remaining\n"
                                                            "error: 4937 bytes of body are still expected\n"
                                                            "fetch-pack: unexpected disconnect while reading sideband packet\n"
                                                            "fatal: early EOF\nfatal: fetch-pack: invalid index-pack output\n", 128),
         "Error", "The connection to the remote broke off before the transfer finished.", "RPC failed; curl 18", ""},
        {"no git reason", ResultError::gitUnknownError("", "", 1), "Error", "Git could not complete the operation.", "",
         ""},
        {"git-flow's reason", failure(plain.tryGit({"flow", "feature", "start", "x"})), "Error",
         "Not a gitflow-enabled repo yet. Please run 'git flow init' first.", "Fatal: Not a gitflow-enabled repo", ""},
        {"git-lfs's one line", failure(plain.tryGit({"lfs", "lock", "a.txt"})), "Error",
         "Locking a.txt failed: missing protocol: \"\"", "Locking a.txt failed", ""},
        {"a sentence of the application's own", ResultError(ErrorKind::generic, "The remote is gone."), "Error", nullptr,
         "The remote is gone.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<ErrorWindowController> sheet = show(c.error);
        // show() records a failure without stopping the test, so a null sheet has to be caught
        // here before it is used.
        ASSERT_TRUE(sheet);
        // The first part is the kind of trouble and the second the title of the window the sheet
        // belongs to, with an en dash between them.
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("%1 \u2013 %2").arg(QString::fromLatin1(c.title), KrelWindowController::of(sheet)->title()));
        if (c.headline) {
            ASSERT_TRUE(sheet->headlineLabel());
            EXPECT_TRUE(sheet->headlineLabel()->isVisible());
            EXPECT_EQ(sheet->headlineLabel()->text(), c.headline);
        } else {
            EXPECT_FALSE(sheet->headlineLabel());
        }
        auto* nextSteps = sheet->findChild<QLabel*>(QStringLiteral("errorNextSteps"));
        // Only the conflict case expects next steps. A label that was never made and one that is
        // hidden both count as none.
        EXPECT_EQ(nextSteps && nextSteps->isVisible(), QString(c.title) == "Conflicts");
        const QString details = sheet->errorTextView()->toPlainText();
        EXPECT_TRUE(details.contains(QString::fromUtf8(c.shown))) << details.toStdString();
        // An empty string is contained in any text, so without this test the check would fail for
        // the cases that leave the field empty.
        if (*c.notShown) {
            EXPECT_FALSE(details.contains(QString::fromUtf8(c.notShown))) << details.toStdString();
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
        // Waits for the deletion, not just the hiding, so the next case starts over a window
        // without a sheet.
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
    }
    // The merge's autostash came back with the abort, as the sheet said.
    clone.git({"merge", "--abort"});
    EXPECT_EQ(fileBytes(clone.file("g.txt")), "uncommitted\n");
}

// Every kind of error the sheet shows leads with one line: its headline, or a text that is one
// sentence of Krel's own.
TEST_F(ErrorSheetTest, EveryKindLeadsWithOneLine)
{
    // Goes through the kinds by number, so a kind added between the two ends is tested without a
    // change here. This relies on the values being consecutive and on btError and unknown staying
    // first and last.
    for (int k = int(ErrorKind::btError); k <= int(ErrorKind::unknown); ++k) {
        const auto kind = ErrorKind(k);
        // showError returns null for this kind, as the test of cancelled jobs checks.
        if (kind == ErrorKind::canceled)
            continue;
        SCOPED_TRACE(k);
        ResultError error(kind, QStringLiteral("/the/payload"));
        // Two lines on purpose: a kind that shows git's text in its details cannot pass as one
        // sentence and needs a headline.
        error.stderrText = QStringLiteral("first line of git's\nsecond line");
        QPointer<ErrorWindowController> sheet = show(error);
        ASSERT_TRUE(sheet);
        const QString details = sheet->errorTextView()->toPlainText();
        if (sheet->headlineLabel()) {
            EXPECT_FALSE(sheet->headlineLabel()->text().isEmpty());
            EXPECT_FALSE(sheet->headlineLabel()->text().contains(u'\n'));
        } else {
            // Without a headline the details must be a single line. The generic kind is exempt, as
            // its text is whatever the caller passed.
            EXPECT_TRUE(kind == ErrorKind::generic || !details.contains(u'\n')) << details.toStdString();
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
    }
}

// git's answer naming a 300-character branch, after 30,000 lines of output: the sheet stays inside
// the screen with Close in sight, and the headline shows the name cut, the whole of it in its
// tooltip and in the details.
TEST_F(ErrorSheetTest, AnErrorNamingALongBranchFitsTheScreenWithItsWholeText)
{
    // 6 + 150 + 1 + 143 makes 300 characters. The slash keeps both long parts below 255 bytes, the
    // usual limit for one file name, so the checkout fails because nothing has that name.
    const std::string name = "topic/" + std::string(150, 'a') + "/" + std::string(143, 'b');
    const RunResult run = repo.tryGit({"checkout", name});
    ASSERT_NE(run.exitCode, 0);
    QString output;
    for (int line = 0; line < 30000; ++line)
        output += QStringLiteral("remote: line %1\n").arg(line);
    ErrorWindowController* sheet =
        show(ResultError::gitUnknownError(output, QString::fromStdString(run.err), run.exitCode));
    ASSERT_TRUE(sheet && QTest::qWaitForWindowExposed(sheet));
    const QRect screen = sheet->screen()->availableGeometry();
    QPushButton* close = nullptr;
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Close"))
            close = button;
    ASSERT_TRUE(close);
    // The window system may still move or resize the sheet after it is exposed, hence the wait.
    // frameGeometry() includes the title bar, which has to fit as well.
    EXPECT_TRUE(waitFor([&] { return screen.contains(sheet->frameGeometry()); }))
        << sheet->width() << " px wide on " << screen.width();
    // The button's position is relative to its parent, so it is mapped to global coordinates
    // before it is compared with the screen.
    EXPECT_TRUE(screen.contains(QRect(close->mapToGlobal(QPoint()), close->size())));
    QLabel* headline = sheet->headlineLabel();
    ASSERT_TRUE(headline);
    // text() holds the whole name even where the label draws it cut; the width check after it is
    // what shows that the label does not stick out of the sheet.
    ASSERT_TRUE(headline->text().contains(QString::fromStdString(name)));
    EXPECT_LE(headline->width(), sheet->width());
    QHelpEvent hover(QEvent::ToolTip, headline->rect().center(), headline->mapToGlobal(headline->rect().center()));
    // Sent directly instead of hovering, so no tooltip delay applies. sendEvent returns after the
    // event is handled, and the tooltip can be read at once.
    QApplication::sendEvent(headline, &hover);
    EXPECT_EQ(QToolTip::text(), headline->text());
    EXPECT_TRUE(sheet->errorTextView()->toPlainText().contains(QString::fromStdString(name)));
    const QPointer<ErrorWindowController> open(sheet);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !open; }));
}

TEST_F(ErrorSheetTest, CommitHookRepairIsOfferedOnlyForCommitHooks)
{
    const ResultError failed = ResultError::gitCommitFailed(nullptr, "msg", false, false, "hook said no");
    // pre-push has to come first. The hook files stay in the repository, so with the order
    // reversed commit-msg would still be there when no offer is expected.
    for (const auto& [hook, offered] : {std::pair{"pre-push", false}, std::pair{"commit-msg", true}}) {
        SCOPED_TRACE(hook);
        repo.write(std::string(".git/hooks/") + hook, "#!/bin/sh\nexit 1\n");
        ErrorWindowController* sheet = show(failed);
        if (offered) {
            ASSERT_TRUE(waitFor([sheet] { return sheet->firstButton()->isVisible(); }));
            EXPECT_EQ(sheet->firstButton()->text(), QStringLiteral("Skip pre-commit hooks and commit"));
        } else {
            // That a button does not appear can only be checked by giving it time. The other
            // branch waits for it too, because it may come after the sheet is already visible.
            QTest::qWait(1500);
            EXPECT_FALSE(sheet->firstButton()->isVisible());
        }
        sheet->cancelSheet();
        // Carries out pending deleteLater() calls now, so a sheet that was closed this way is gone
        // before the next pass shows its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ErrorSheetTest, IndexLockIsRemovedOnlyAfterConfirmationAndNeverUnderARunningJob)
{
    const QString lock = QString::fromStdString(repo.gitDir()) + QStringLiteral("/index.lock");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement. To git the file's existence is the lock.
    QFile(lock).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(lock));

    // A job of this window still runs: refused.
    std::atomic<bool> release{false};
    // The job keeps running until release is set, polling every 5 ms. It holds a reference to the
    // flag, so the job has to end before this test returns.
    window->jobQueue()->schedule(std::make_shared<Job>(QStringLiteral("Commit"), 7, [&](const auto&) {
        while (!release)
            QThread::msleep(5);
    }));
    ErrorWindowController* sheet = show(ResultError(ErrorKind::repositoryIsLocked, "locked"));
    ASSERT_TRUE(sheet->firstButton()->isVisible());
    // A scheduled job need not have started yet. The refusal depends on a running one, so the
    // click waits for that status.
    ASSERT_TRUE(waitFor([&] {
        return !window->jobQueue()->jobLogItems([](const Job& j) { return j.status() == Job::Status::running; }).empty();
    }));
    sheet->firstButton()->click();
    // Found straight after the click, so the sheet opens the message within the click and does not
    // block on it.
    auto* refusal = sheet->findChild<QMessageBox*>(QStringLiteral("indexLockInUse"));
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->text().contains(QStringLiteral("Commit")));
    refusal->accept();
    release = true;
    EXPECT_TRUE(QFile::exists(lock));
    // While the job counts as running, the next click would be refused again instead of asking the
    // question.
    ASSERT_TRUE(waitFor([&] {
        return window->jobQueue()->jobLogItems([](const Job& j) { return j.status() == Job::Status::running; }).empty();
    }));

    // Cancelling the question keeps the lock and the sheet.
    sheet->firstButton()->click();
    auto* question = sheet->findChild<QMessageBox*>(QStringLiteral("confirmIndexLockRemoval"));
    ASSERT_TRUE(question);
    // The sheet stays usable after a Cancel, and the same button asks again below.
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_TRUE(sheet->isVisible());

    QPointer<ErrorWindowController> alive(sheet);
    sheet->firstButton()->click();
    // The cancelled question may still be a child of the sheet under the same name until it is
    // deleted. The search is therefore repeated until it finds one that is visible.
    question = nullptr;
    ASSERT_TRUE(waitFor([&] {
        question = sheet->findChild<QMessageBox*>(QStringLiteral("confirmIndexLockRemoval"));
        return question && question->isVisible();
    }));
    // The first button is the confirming answer. The lock is checked right after the click, so the
    // removal has to happen within it and not in a later job.
    question->buttons().constFirst()->click();
    EXPECT_FALSE(QFile::exists(lock));
    ASSERT_TRUE(waitFor([&] { return !alive; }));
    EXPECT_EQ(window->visibleSheet(), nullptr);
}

TEST_F(ErrorSheetTest, CommitWithoutHooksCommitsAsAJobOfTheWindow)
{
    repo.write(".git/hooks/pre-commit", "#!/bin/sh\nexit 1\n");
    // git ignores a hook that is not executable, and the commit would then go through without any
    // repair.
    QFile(QString::fromStdString(repo.file(".git/hooks/pre-commit")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    repo.write("f.txt", "changed");
    // The window's status refresh, started by the change, may hold the index lock a moment.
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"add", "f.txt"}).exitCode == 0; }));
    // Proves that the hook really blocks a plain commit; otherwise the success below would say
    // nothing about skipping it.
    ASSERT_NE(repo.tryGit({"commit", "-m", "blocked"}).exitCode, 0);

    // "Skip the hook" is the message of the failed commit. The repair has to commit with it, as
    // the log shows at the end.
    QPointer<ErrorWindowController> sheet =
        show(ResultError::gitCommitFailed(nullptr, "Skip the hook", false, false, "pre-commit hook failed"));
    ASSERT_TRUE(waitFor([&] { return sheet->firstButton()->isVisible(); }));
    // Empty until the sheet has finished, so a sheet still at work is not mistaken for one that
    // ended with some result.
    std::optional<KrelSheetResult::Kind> outcome;
    // The result is copied while the signal is delivered, because the sheet may be deleted soon
    // after.
    QObject::connect(sheet, &QDialog::finished, [&] { outcome = sheet->result.kind(); });
    sheet->firstButton()->click();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, KrelSheetResult::Kind::success);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Skip the hook\n");
    // An empty status means that the staged f.txt went into the commit and nothing was left
    // behind.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
}

// Both errors have a repair title in the text test, "Force Fetch" and "Setup identity for this
// repository". The fixture's window was given no repairs to carry them out, so a title alone must
// not bring up the button.
TEST_F(ErrorSheetTest, RepairsThatNeedMissingOperationsOfferNoButton)
{
    for (const ResultError& error :
         {ResultError::tagMismatch("", "would clobber existing tag", nullptr, nullptr),
          ResultError::gitCommitFailed(nullptr, "m", false, false, "*** Please tell me who you are")}) {
        ErrorWindowController* sheet = show(error);
        // Leaves the event loop a moment in which a button shown late would appear.
        QTest::qWait(50);
        EXPECT_FALSE(sheet->firstButton()->isVisible());
        sheet->cancelSheet();
    }
}

// The repairs come with the tab the sheet is shown over: a tab given them offers them, a sheet
// over a window that is no tab offers none, since nothing there could carry them out.
TEST_F(ErrorSheetTest, RepairsAreOfferedOverATabGivenThemAndNowhereElse)
{
    giveWindowCommands();
    // Runs on every way out, a failed ASSERT included. Left in place, the repairs would reach
    // later tests that expect a window without them.
    const auto takeRepairs = qScopeGuard([] { changeServices([](InterfaceServices& services) { services.errorRepairs = {}; }); });
    TestRepo other;
    other.commit("first", {{"f.txt", "x"}});
    // A second window, opened after the repairs were given; the fixture's own was opened before
    // that.
    KrelWindowController* given = open(other.path());
    ASSERT_TRUE(given);
    const ResultError identity =
        ResultError::gitCommitFailed(nullptr, "m", false, false, "*** Please tell me who you are");
    // The text test gives the same kind of connection error no repair title. The token account
    // passed along here is what makes an update of the token possible.
    const ResultError refusedToken = ResultError::connection(
        std::make_shared<ConnectionError>(QStringLiteral("Authentication failed"), ConnectionError::Kind::generic),
        TokenAccount{QUrl(QStringLiteral("https://example.invalid")), QStringLiteral("me")});
    struct Case {
        // A reference is enough, as both errors are locals that outlive the loop.
        const ResultError& error;
        QString repair;
    };
    for (const Case& c : {Case{identity, QStringLiteral("Setup identity for this repository")},
                          Case{refusedToken, QStringLiteral("Update Token…")}}) {
        SCOPED_TRACE(c.repair.toStdString());
        ErrorWindowController* overTab = given->showError(c.error);
        ASSERT_TRUE(overTab && waitFor([overTab] { return overTab->firstButton()->isVisible(); }));
        EXPECT_EQ(overTab->firstButton()->text(), c.repair);
        overTab->cancelSheet();

        // A plain widget stands in for a window that is no tab. It lives for one pass of the loop,
        // so the sheet over it is cancelled before the pass ends.
        QWidget noTab;
        noTab.show();
        auto* elsewhere = new ErrorWindowController(c.error);
        elsewhere->showSheet(&noTab);
        ASSERT_TRUE(waitFor([elsewhere] { return elsewhere->isVisible(); }));
        // The same error has just shown its button over the tab, so after this pause a hidden one
        // is due to the window and not to the error.
        QTest::qWait(50);
        EXPECT_FALSE(elsewhere->firstButton()->isVisible());
        elsewhere->cancelSheet();
    }
}

} // namespace
