/*
 * Drives the Git LFS sheets for tracking, fetching, pulling and locking in a real window, on real
 * repositories with the real git-lfs, and checks the outcome in the working tree, the object store
 * or the lock server. The fixture builds the repositories; a test opens one in a tab, runs a
 * command or clicks its menu item, picks up the sheet and works its controls. Jobs finish while
 * the event loop runs, so the tests wait for a signal, a job or a condition before they look.
 * Where lfs.url or origin points decides what git-lfs meets: a file remote, a missing folder, a
 * silent server or LfsLocksServer.
 */
#include "LfsLocksServer.h"
#include "ui/Commands/Remote/RemoteSheetsTestSupport.h"

#include "Commands/Lfs/LfsFetch.h"
#include "Commands/Lfs/LfsPull.h"
#include "Commands/Lfs/Status/LfsStatus.h"
#include "Commands/Lfs/LfsTrack.h"
#include "Commands/Lfs/Status/GitLfsStatusController.h"
#include "Commands/Lfs/GitLfsTrackController.h"
#include "Commands/Lfs/GitLfsTransferController.h"
#include "Commands/CommandSupport.h"
#include "Sheets/ErrorWindowController.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/MainWindow.h"
#include "ui/AccessibleActions.h"
#include "ui/PopupMenus.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"

#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QUrlQuery>

#include <map>

namespace krel::test {
namespace {

class LfsSheetsTest : public RemoteSheetsTest {
protected:
    // A repository with Git LFS set up, tracking *.bin, with two LFS files committed.
    static TestRepo lfsRepository()
    {
        TestRepo repo;
        repo.commitFile("readme.txt", "r\n", "first");
        // With --local the filters go into this repository's own configuration, not the user's.
        repo.git({"lfs", "install", "--local"});
        repo.git({"lfs", "track", "*.bin"});
        repo.commit("lfs files", {{"a.bin", "a content\n"}, {"b.bin", "b content\n"}});
        return repo;
    }

    // A clone of lfsRepository() pushed to `origin`, made in `folder` with its LFS files left as pointers.
    static TestRepo cloneWithoutLfsContent(TestRepo& origin, TempDir& folder)
    {
        // The push uploads the two LFS objects along with the commit, so the bare origin can serve
        // them later. The clone then has everything but the contents.
        TestRepo repo = lfsRepository();
        repo.git({"remote", "add", "origin", "file://" + origin.path()});
        repo.git({"push", "-q", "origin", "HEAD:refs/heads/main"});
        const std::string clonePath = folder.file("clone");
        // The variable makes git-lfs leave pointer files at checkout instead of downloading. It is
        // set for this one program, so later commands in the clone download as usual.
        runProgram({"git", "clone", "-q", "-b", "main", "file://" + origin.path(), clonePath}, folder.path(),
                   {}, {{"GIT_LFS_SKIP_SMUDGE", "1"}});
        TestRepo clone = TestRepo::at(clonePath);
        clone.git({"lfs", "install", "--local"});
        return clone;
    }

    // Counts the files below lfs/objects, where git-lfs keeps one file for each distinct content.
    // A repository that has no such folder yet counts as 0.
    static int storedObjectCount(TestRepo& repo)
    {
        int count = 0;
        for (QDirIterator it(QString::fromStdString(repo.gitDir() + "/lfs/objects"), QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++count;
        return count;
    }

    // Points the repository's LFS at the lock server, whose locks it then trusts without asking.
    static void useLocksServer(TestRepo& repo, const LfsLocksServer& server)
    {
        repo.git({"config", "lfs.url", server.url()});
        repo.git({"config", "lfs.locksverify", "false"});
    }

    // The LFS status sheet, opened as its menu item does; null when it did not show.
    GitLfsStatusController* openStatusSheet(RepositoryController* controller)
    {
        LfsStatus::execute(CommandSupport::hostOf(controller));
        return shownSheet<GitLfsStatusController>(controller);
    }

    // The visible rows in the model's order, as "path" or, for a locked file, "path owner", such
    // as "b.bin bob".
    static QStringList rows(const GitLfsStatusController* sheet)
    {
        QStringList rows;
        for (int row = 0; row < sheet->model().rowCount(); ++row) {
            const LfsFile& file = sheet->model().file(row);
            rows << file.path + (file.owner ? " " + *file.owner : QString());
        }
        return rows;
    }

    // setText() does not emit textEdited, which Qt keeps for edits by the user, so the signal is
    // sent by hand to make the sheet filter.
    static void typeFilter(GitLfsStatusController* sheet, const QString& text)
    {
        sheet->filterTextField->textField()->setText(text);
        emit sheet->filterTextField->textField()->textEdited(text);
    }

    // A failed ASSERT leaves this helper and not the test that called it, so the caller goes on
    // with the old selection.
    static void select(GitLfsStatusController* sheet, const QString& path)
    {
        const QList<int> found = sheet->model().rowsOf({path});
        ASSERT_EQ(found.size(), 1);
        sheet->tableView->selectRow(found.front());
    }
};

// The sheet's preview is held against what git itself lists for the same pattern, so the two
// cannot drift apart unnoticed.
TEST_F(LfsSheetsTest, TrackPreviewMatchesGitAndTrackingWritesAttributes)
{
    TestRepo repo;
    repo.commit("files", {{"x.bin", "x\n"}, {"dir/y.bin", "y\n"}, {"z.txt", "z\n"}});
    // The three files that match cover three states: dir/y.bin is committed and unchanged, x.bin
    // is modified, new.bin is untracked. z.txt must stay out.
    repo.write("new.bin", "n\n");
    repo.write("x.bin", "changed\n");
    RepositoryController* controller = openTab(repo);
    LfsTrack::execute(CommandSupport::hostOf(controller), QString());
    auto* sheet = shownSheet<GitLfsTrackController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return sheet->matchesLabel->text() == "0 files match"; }));
    // The empty lines around the pattern must not count as patterns: the total is 3, not all four
    // files.
    sheet->patternTextView->setPlainText("\n*.bin\n");
    ASSERT_TRUE(waitFor([&] { return sheet->matchesLabel->text() == "3 files match"; }));
    // A set, because ls-files names x.bin twice, once as cached and once as modified, and because
    // the order does not matter here.
    QSet<QString> expected;
    for (const std::string& line : repo.lines({"ls-files", "-o", "-m", "-c", "-i", "--exclude=*.bin"}))
        expected.insert(QString::fromStdString(line));
    const QStringList shown = sheet->previewTextView->toPlainText().split('\n');
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()), expected);
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    EXPECT_NE(fileBytes(repo.file(".gitattributes")).find("*.bin filter=lfs diff=lfs merge=lfs -text"),
              std::string::npos);
}

// Also from a remote named like an option, which git allows and git-lfs must still take for the
// remote.
TEST_F(LfsSheetsTest, PullAndFetchFromAFileRemoteFillTheStore)
{
    for (const QString remote : {"origin", "-x"}) {
        SCOPED_TRACE(remote.toStdString());
        TestRepo origin(TestRepo::Kind::Bare);
        TempDir folder;
        TestRepo clone = cloneWithoutLfsContent(origin, folder);
        // Renaming the section carries the remote's URL and fetch refspec over to the new name.
        if (remote != "origin")
            clone.git({"config", "--rename-section", "remote.origin", "remote." + remote.toStdString()});
        // The file must start out as a pointer, or the content check after the pull would prove
        // nothing.
        ASSERT_NE(fileBytes(clone.file("a.bin")).find("oid sha256:"), std::string::npos);
        RepositoryController* controller = openTab(clone);
        // Fetch has to come first. It fills the store and leaves a.bin a pointer; the pull then
        // writes the content, after which the check for a fetch could no longer hold.
        for (const bool pull : {false, true}) {
            if (pull)
                LfsPull::execute(CommandSupport::hostOf(controller));
            else
                LfsFetch::execute(CommandSupport::hostOf(controller));
            auto* sheet = shownSheet<GitLfsTransferController>(controller);
            ASSERT_TRUE(sheet);
            // The clone has a single remote, which the sheet is expected to have chosen already.
            ASSERT_EQ(sheet->remotesPopUpButton->currentText(), remote);
            EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
            ASSERT_TRUE(waitForJobs(controller));
            EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
            ASSERT_TRUE(jobNamed(controller, (pull ? "LFS Pull " : "LFS Fetch ") + remote));
            EXPECT_EQ(storedObjectCount(clone), 2);
            // One comparison serves both passes: after the fetch a.bin must still differ from the
            // content, after the pull it must equal it.
            EXPECT_EQ(fileBytes(clone.file("a.bin")) == "a content\n", pull);
        }
    }
}

// Return pressed twice as the sheet opens from the menu runs one job, shown on the tab, whose
// failure is told there even though the sheet is long gone.
TEST_F(LfsSheetsTest, ReturnTwiceRunsOneTransferWhoseFailureTheTabShows)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TempDir folder;
    TestRepo repo = cloneWithoutLfsContent(origin, folder);
    // git-lfs then has files to download and nowhere to find them.
    repo.git({"remote", "set-url", "origin", "file://" + folder.file("missing")});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(waitForRefresh(controller));
    auto* lfsMenu = tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>("gitLfsMenu");
    ASSERT_TRUE(lfsMenu);
    // Counts visible error windows alone, since a closed one may still be a child of the tab.
    const auto shownErrors = [&] {
        QList<ErrorWindowController*> shown;
        for (ErrorWindowController* error : tabOf(controller)->findChildren<ErrorWindowController*>())
            if (error->isVisible())
                shown << error;
        return shown;
    };
    for (const QString item : {"Fetch…", "Pull…"}) {
        SCOPED_TRACE(item.toStdString());
        ASSERT_NO_FATAL_FAILURE(clickMenuItem(lfsMenu, item));
        // The sheet may be deleted between the key presses, and the pointer then turns null
        // instead of dangling.
        QPointer<GitLfsTransferController> sheet = shownSheet<GitLfsTransferController>(controller);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        for (int press = 0; press < 2; ++press) {
            // The first Return may close the sheet, so the second goes wherever the keyboard focus
            // is by then, with the tab's window as the last resort. That is where a real second
            // key press would land.
            QWidget* keys = sheet && sheet->isVisible() ? sheet->focusWidget() : QApplication::focusWidget();
            QTest::keyClick(keys ? keys : tabOf(controller)->window(), Qt::Key_Return);
        }
        // Closing a sheet still there, as a user tired of waiting would.
        if (sheet && sheet->isVisible())
            QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(waitForJobs(controller));
        const QString name = (item == "Pull…" ? "LFS Pull " : "LFS Fetch ") + QStringLiteral("origin");
        // The log is searched by the full job name, so the Pull pass does not count the job that
        // the Fetch pass left behind. Two jobs here would mean the second Return had started
        // another transfer.
        EXPECT_EQ(controller->document()->jobQueue()->jobLogItems([&name](const Job& job) { return job.name() == name; }).size(),
                  1u);
        ASSERT_TRUE(waitFor([&] { return shownErrors().size() == 1; }));
        for (QPushButton* button : shownErrors().front()->findChildren<QPushButton*>())
            if (button->text() == "Close")
                QTest::mouseClick(button, Qt::LeftButton);
        // The window must be gone before the next pass, whose wait for one error would otherwise
        // be met by this old one.
        ASSERT_TRUE(waitFor([&] { return shownErrors().isEmpty(); }));
    }
}

// A transfer the user stopped from the toolbar ended as they asked: no error sheet tells of it.
TEST_F(LfsSheetsTest, ACancelledTransferShowsNoError)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TempDir folder;
    TestRepo repo = cloneWithoutLfsContent(origin, folder);
    // A server that takes git-lfs's request and never answers keeps the transfer running.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    // Accepted sockets are kept but not read or answered. Their number also shows the test when
    // git-lfs has connected.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    repo.git({"config", "lfs.url", "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/lfs"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(waitForRefresh(controller));
    auto* lfsMenu = tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>("gitLfsMenu");
    ASSERT_TRUE(lfsMenu);
    QToolButton* cancel = tabOf(controller)->mainWindow()->toolbarManager()->statusView()->cancelJobButton();
    for (const QString item : {"Fetch…", "Pull…"}) {
        SCOPED_TRACE(item.toStdString());
        // Sockets of an earlier pass stay in the list, so a new connection is recognised by the
        // count growing beyond this number.
        const int connections = held.size();
        ASSERT_NO_FATAL_FAILURE(clickMenuItem(lfsMenu, item));
        auto* sheet = shownSheet<GitLfsTransferController>(controller);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet, Qt::Key_Return);
        const QString name = (item == "Pull…" ? "LFS Pull " : "LFS Fetch ") + QStringLiteral("origin");
        std::shared_ptr<Job> job;
        // A new connection proves that git-lfs is in the middle of its request, so the cancel
        // below stops a running transfer and not one still starting. The job is kept here so that
        // its state can be read after it has ended.
        ASSERT_TRUE(waitFor([&] { return (job = jobNamed(controller, name)) && held.size() > connections; }, 30000));
        ASSERT_TRUE(waitFor([&] { return cancel->isVisible(); }));
        ASSERT_TRUE(doAccessibleAction(cancel));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled);
        // Lets events already queued run, so that an error sheet posted by the job's end would be
        // there to be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    }
    EXPECT_EQ(storedObjectCount(repo), 0);
}

// One sheet is taken through listing, filtering, locking, unlocking and closing. Each step starts
// from the state the one before it left, so their order matters.
TEST_F(LfsSheetsTest, StatusListsFiltersLocksAndUnlocks)
{
    TestRepo repo = lfsRepository();
    LfsLocksServer server;
    // This path is not in the repository: a lock whose file is absent still gets a row, which
    // makes three rows out of two files.
    server.locks[1] = {"gone.bin", "Alice"};
    server.locks[2] = {"b.bin", "bob"};
    useLocksServer(repo, server);
    RepositoryController* controller = openTab(repo);
    auto* sheet = openStatusSheet(controller);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->model().rowCount() == 3; }, 30000));
    EXPECT_EQ(rows(sheet), (QStringList{"a.bin", "b.bin bob", "gone.bin Alice"}));

    // The filter ignores surrounding blanks and case, and looks at owners too: " alice " finds the
    // row that Alice locked.
    typeFilter(sheet, " alice ");
    EXPECT_EQ(rows(sheet), QStringList{"gone.bin Alice"});
    // Blanks alone count as no filter, so all three rows return and a.bin can be selected below.
    typeFilter(sheet, "   ");
    EXPECT_EQ(rows(sheet).size(), 3);

    select(sheet, "a.bin");
    // Created before the click so that the reload which follows the lock is not missed. The same
    // spy then waits for the next reload after the unlock.
    QSignalSpy loaded(sheet, &GitLfsStatusController::locksLoaded);
    QTest::mouseClick(sheet->lockButton, Qt::LeftButton);
    // The text is there right after the click, before the server has answered.
    EXPECT_EQ(sheet->statusLabel->text(), "Locking 'a.bin'");
    ASSERT_TRUE(loaded.wait(30000));
    // "me" is the owner the lock server gives to a lock taken through it.
    EXPECT_EQ(rows(sheet), (QStringList{"a.bin me", "b.bin bob", "gone.bin Alice"}));
    EXPECT_EQ(sheet->selectedPaths(), QStringList{"a.bin"});

    QTest::mouseClick(sheet->unlockButton, Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(rows(sheet), (QStringList{"a.bin", "b.bin bob", "gone.bin Alice"}));
    EXPECT_EQ(sheet->selectedPaths(), QStringList{"a.bin"}); // the selection stays on the path
    // The two locks set up at the start remain; the unlock removed just the one taken here.
    EXPECT_EQ(server.locks.size(), 2u);

    // Escape in an empty filter closes the sheet.
    QSignalSpy ended(sheet, &KrelSheetController::sheetEnded);
    // The field still holds the three blanks typed earlier, hence two presses. The sheet must end
    // exactly once.
    QTest::keyClick(sheet->filterTextField->textField(), Qt::Key_Escape);
    QTest::keyClick(sheet->filterTextField->textField(), Qt::Key_Escape);
    EXPECT_EQ(ended.size(), 1);
}

// git-lfs quotes these names in its listing while they are only staged; the sheet lists and locks
// them as they are.
TEST_F(LfsSheetsTest, StatusListsAndLocksNamesThatGitLfsQuotes)
{
    TestRepo repo = lfsRepository();
    // The escapes are the UTF-8 bytes of "été.bin". With the quotation marks in the second name,
    // both kinds of character that get quoted are covered.
    repo.write("\xc3\xa9t\xc3\xa9.bin", "e\n");
    repo.write("say \"hi\".bin", "q\n");
    repo.git({"add", "--", "\xc3\xa9t\xc3\xa9.bin", "say \"hi\".bin"});
    LfsLocksServer server;
    useLocksServer(repo, server);
    RepositoryController* controller = openTab(repo);
    auto* sheet = openStatusSheet(controller);
    ASSERT_TRUE(sheet);
    const QString accented = QString::fromUtf8("\xc3\xa9t\xc3\xa9.bin");
    // Two committed files and two staged ones.
    ASSERT_TRUE(waitFor([&] { return sheet->model().rowCount() == 4; }, 30000));
    const QStringList shown = rows(sheet);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()),
              (QSet<QString>{"a.bin", "b.bin", accented, "say \"hi\".bin"}));

    const QList<int> row = sheet->model().rowsOf({accented});
    ASSERT_EQ(row.size(), 1);
    // Item views take mouse events on their viewport, and visualRect() gives the row's place in
    // the viewport's coordinates, so this selects the row as a user's click does.
    QTest::mouseClick(sheet->tableView->viewport(), Qt::LeftButton, {},
                      sheet->tableView->visualRect(sheet->tableView->model()->index(row.front(), 0)).center());
    QSignalSpy loaded(sheet, &GitLfsStatusController::locksLoaded);
    QTest::mouseClick(sheet->lockButton, Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_EQ(server.locks.size(), 1u);
    // The server keeps the path as it was sent, so a name still quoted or escaped would show up
    // here.
    EXPECT_EQ(server.locks.begin()->second.path, accented);
    EXPECT_TRUE(rows(sheet).contains(accented + " me"));
}

// The remote is a plain folder, so the lock query fails. The sheet must report that and still show
// both files, without owners.
TEST_F(LfsSheetsTest, StatusListsTheFilesOfARemoteWithoutLocks)
{
    TestRepo repo = lfsRepository();
    TestRepo origin(TestRepo::Kind::Bare);
    repo.git({"remote", "add", "origin", origin.path()});
    RepositoryController* controller = openTab(repo);
    auto* sheet = openStatusSheet(controller);
    ASSERT_TRUE(sheet);
    QSignalSpy failed(sheet, &GitLfsStatusController::failureShown);
    // git-lfs has no locks to ask a local remote for: that is told, the files are listed all the same.
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(rows(sheet), (QStringList{"a.bin", "b.bin"}));
}

// A lock the remote cannot take is one error sheet: the locks list that then cannot be read for
// the same reason, before or after that sheet is closed, adds none.
TEST_F(LfsSheetsTest, AFailedLockShowsOneErrorSheet)
{
    TestRepo repo = lfsRepository();
    TestRepo origin(TestRepo::Kind::Bare);
    repo.git({"remote", "add", "origin", origin.path()});
    RepositoryController* controller = openTab(repo);
    auto* sheet = openStatusSheet(controller);
    ASSERT_TRUE(sheet);
    // An error sheet may be deleted once closed; its entry then turns null but stays in the list,
    // so the size keeps counting all failures shown so far.
    QList<QPointer<KrelSheetController>> shown;
    QObject::connect(sheet, &GitLfsStatusController::failureShown, sheet, [&](KrelSheetController* error) { shown << error; });
    ASSERT_TRUE(waitFor([&] { return shown.size() == 1; }, 30000)); // the list's own load
    const auto close = [](KrelSheetController* error) {
        for (QPushButton* button : error->findChildren<QPushButton*>())
            if (button->text() == "Close")
                QTest::mouseClick(button, Qt::LeftButton);
    };
    // The first failure is closed and the queue left to run dry, so that whatever appears from
    // here on comes from the lock attempt.
    close(shown.front());
    ASSERT_TRUE(waitForJobs(controller));

    const QList<int> row = sheet->model().rowsOf({QStringLiteral("a.bin")});
    ASSERT_EQ(row.size(), 1);
    QTest::mouseClick(sheet->tableView->viewport(), Qt::LeftButton, {},
                      sheet->tableView->visualRect(sheet->tableView->model()->index(row.front(), 0)).center());
    // The Lock button works on the selected paths, so the click must have selected the file first.
    ASSERT_EQ(sheet->selectedPaths(), QStringList{"a.bin"});
    QTest::mouseClick(sheet->lockButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }, 30000));
    // The reload after the failed lock fails for the same reason. Once the jobs are done the count
    // must still be 2, one for the first load and one for the lock.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(shown.size(), 2);
    close(shown.back());
    // Null means the sheet has been deleted, which is as good as hidden.
    ASSERT_TRUE(waitFor([&] { return !shown.back() || !shown.back()->isVisible(); }));
    // Closing the error may start another load of the list, which must not add a third sheet
    // either.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
} // namespace krel::test
