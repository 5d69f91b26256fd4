// What the user types into the clone, remote and push sheets, reached from the window's menus:
// input git would refuse is refused first and stays in the sheet to be mended.

#include "ui/Commands/Remote/RemoteSheetsTestSupport.h"

#include "Activity/ActivityManagerController.h"
#include "Activity/JobItem.h"
#include "Commands/Remote/Push/AddCustomRefspecController.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Remote/EditRemoteController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Git/Remotes/RemoteAccount.h"
#include "support/GitServers.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>

namespace krel::test {
namespace {

// Adds the typing and sheet-opening steps these tests share. A helper that can't open its sheet
// returns null, so each test asserts the pointer before using it.
class TypedInputTest : public WithContextMenus<RemoteSheetsTest> {
protected:
    // The window's menu item, chosen.
    static void chooseMenuItem(KrelWindowController* tab, const char* name)
    {
        auto* item = tab->mainWindow()->findChild<QAction*>(QString::fromLatin1(name));
        // ASSERT leaves only this helper, not the calling test; the caller notices through its own
        // check that the sheet is shown.
        ASSERT_TRUE(item && item->isEnabled()) << name;
        item->trigger();
    }
    // Sends real key events, so the sheet reacts as it does to a user: the field is emptied first,
    // then passes through each prefix of the text. Typing "a..b" shows it "a", "a." and "a.." on
    // the way. An empty text just clears the field.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // The Add Remote sheet, opened from the sidebar's Remotes menu on a tab of `repo`.
    EditRemoteController* addRemoteSheet(const TestRepo& repo)
    {
        RepositoryController* controller = openTab(repo);
        SidebarController* sidebar = controller ? loadedSidebar(tabOf(controller)) : nullptr;
        if (!sidebar)
            return nullptr;
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Remotes"}), {"Add New Remote…"});
        return shownSheet<EditRemoteController>(controller);
    }
    // The sheet's status row once it shows an error.
    static QString errorShown(KrelSheetController* sheet)
    {
        // Both conditions are needed: a status row that is visible while an operation still runs
        // doesn't count as the error.
        EXPECT_TRUE(waitFor([&] { return !sheet->statusLabel->isHidden() && !sheet->longOperationInProgress; }));
        return sheet->statusLabel->text();
    }
};

TEST_F(TypedInputTest, FileCloneClonesFromARepositoryTabAndFromTheManager)
{
    // Declared before the daemon and so destroyed after it: the folder being served has to exist
    // for as long as the daemon runs.
    ServedProject served;
    GitDaemon daemon(served.root.path());
    TempDir target;
    // Makes "taken" a folder that is not empty. The last line of the test reads this file again to
    // show that the refused attempts left it alone.
    writeFile(target.file("taken/file.txt"), "x\n");
    TestRepo repo;
    repo.commitFile("r.txt", "r\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    struct Case {
        const char* from;
        KrelWindowController* tab;
        std::string folder;
    };
    // Both tabs are opened here, before the loop starts. Each case has its own target folder,
    // because the first clone fills its folder and the second would then be refused as not empty.
    const Case cases[] = {{"a repository tab", tabOf(controller), target.file("from-tab")},
                          {"the repository manager", manager().openNewWindow(), target.file("from-manager")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        chooseMenuItem(c.tab, "showCloneSheet");
        // The manager's tab has no repository controller to pass, so the sheet is looked up
        // through the tab as a plain widget.
        auto* sheet = shownSheet<CloneController>(static_cast<QWidget*>(c.tab));
        ASSERT_TRUE(sheet);
        retype(sheet->urlField->urlTextField, QString::fromStdString(daemon.url("project.git")));
        // The folder it clones into, written with a trailing "/": nothing to submit.
        const QString parent = QFileInfo(sheet->repositoryPathTextField->text()).path();
        // If the sheet proposes "/home/u/project", path() gives "/home/u" and the text typed is
        // "/home/u/", which names no new folder to clone into.
        retype(sheet->repositoryPathTextField, parent + "/");
        QTest::keyClick(sheet->repositoryPathTextField, Qt::Key_Return);
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        // A folder that holds files: told while typed, Clone stays disabled, and what was typed stays.
        const QString taken = QString::fromStdString(target.file("taken"));
        retype(sheet->repositoryPathTextField, taken);
        EXPECT_EQ(errorShown(sheet), "This folder already exists and is not empty.");
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        // Return in a text field is a second way to submit, so it is tried as well as looking at
        // the button. The sheet must stay open with its text unchanged.
        QTest::keyClick(sheet->repositoryPathTextField, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->repositoryPathTextField->text(), taken);

        const QString folder = QString::fromStdString(c.folder);
        retype(sheet->repositoryPathTextField, folder);
        // The same sheet is used on after the refusals: a usable folder has to enable Clone again
        // and take the error away, without reopening anything.
        ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        EXPECT_TRUE(sheet->statusLabel->isHidden());
        QTest::keyClick(sheet->repositoryPathTextField, Qt::Key_Return);
        // The clone has finished once a tab shows its folder. All main windows are searched, so
        // the check doesn't depend on which of them gets the tab, and the longer limit leaves time
        // for a transfer through the daemon.
        ASSERT_TRUE(waitFor([&] {
            for (MainWindow* main : mainWindows())
                if (tabPaths(main).contains(folder))
                    return true;
            return false;
        }, 60000));
        EXPECT_EQ(TestRepo::at(c.folder).revParse("HEAD"), served.seed.revParse("HEAD"));
    }
    EXPECT_EQ(fileBytes(target.file("taken/file.txt")), "x\n");
}

// As in the branch sheets: the problem is told as the name is typed, and Add waits for a name git takes.
TEST_F(TypedInputTest, ARemoteNameGitWouldRefuseIsToldWhileTypedAndAddWaits)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // Adding a remote only writes configuration, so the path need not exist. It is here to make
    // the name "origin" taken.
    repo.git({"remote", "add", "origin", "/srv/origin.git"});
    TestRepo bare(TestRepo::Kind::Bare);
    EditRemoteController* sheet = addRemoteSheet(repo);
    ASSERT_TRUE(sheet);
    // The duplicate check needs the names of the existing remotes, so typing starts only after the
    // sheet has read them.
    ASSERT_TRUE(waitFor([&] { return sheet->isLoaded(); }));
    const QString url = QString::fromStdString("file://" + bare.path());
    struct Case {
        const char* name;
        const char* told;
    };
    // "-x y" has both a leading dash and a space, and only the space is reported, since a leading
    // dash is allowed in a remote name. "origin" is well formed and fails only because it exists.
    const Case cases[] = {
        {"my remote", "Name cannot contain spaces"},
        {"a..b", "Name cannot contain '..'"},
        {"bad:name", "Name cannot contain ':'"},
        {"-x y", "Name cannot contain spaces"},
        {"origin", "Remote 'origin' already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before there is a URL, and with one.
        retype(sheet->urlField->urlTextField, QString());
        // With the URL still empty the name's problem must already be told; it may not wait for
        // the other field to be filled.
        retype(sheet->remoteNameTextField, c.name);
        EXPECT_TRUE(sheet->statusLabel->isVisible());
        EXPECT_EQ(sheet->statusLabel->text(), c.told);
        // Now the name is the only thing wrong, so the disabled button below can't be put down to
        // a missing URL.
        retype(sheet->urlField->urlTextField, url);
        EXPECT_EQ(sheet->statusLabel->text(), c.told);
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        QTest::keyClick(sheet->remoteNameTextField, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->remoteNameTextField->text(), c.name);
        // Asked of git after each case, so that a remote added by mistake is pinned to the name
        // that caused it.
        EXPECT_EQ(repo.lines({"remote"}), std::vector<std::string>{"origin"});
    }
    // git takes a remote name starting with "-", and so does the sheet.
    retype(sheet->remoteNameTextField, "-dash");
    EXPECT_TRUE(sheet->statusLabel->isHidden());
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QTest::keyClick(sheet->remoteNameTextField, Qt::Key_Return);
    // Two remotes are "origin" from the setup and the new "-dash".
    ASSERT_TRUE(waitFor([&] { return repo.lines({"remote"}).size() == 2; }));
    EXPECT_EQ(configValue(repo, "remote.-dash.url"), url.toStdString());
}

// A job git refused has failed: the activity window says so, and why. Here the remote was added
// behind the sheet's back after it read the remotes.
TEST_F(TypedInputTest, ARefusedAddRemoteShowsAsFailedInTheActivityWindow)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    TestRepo bare(TestRepo::Kind::Bare);
    EditRemoteController* sheet = addRemoteSheet(repo);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isLoaded(); }));
    // Done after the sheet has loaded, so its own duplicate check doesn't know "mine" and lets the
    // name through. Added any earlier, the name would be refused while typed and no job would run.
    repo.git({"remote", "add", "mine", "/srv/mine.git"});
    retype(sheet->urlField->urlTextField, QString::fromStdString("file://" + bare.path()));
    retype(sheet->remoteNameTextField, "mine");
    QTest::keyClick(sheet->remoteNameTextField, Qt::Key_Return);

    // The lambda holds the queue itself, not the sheet, so the activity window can go on listing
    // jobs when the sheet is gone. The QPointer turns null if the window is deleted before the
    // guard below runs.
    QPointer<ActivityManagerController> activity =
        ActivityManagerController::present(sheet->parentWidget(), [queue = sheet->jobQueue()] { return std::vector{queue}; });
    // Closes the window also when an ASSERT leaves the test early, so it doesn't stay open for the
    // tests that follow.
    const auto scope = qScopeGuard([&] {
        if (activity)
            activity->close();
    });
    int row = -1;
    // The list is read anew on each poll, as the job may not be there yet or may still be running.
    // The row stays -1 until a job with this name is marked failed.
    ASSERT_TRUE(waitFor([&] {
        activity->refresh(false);
        for (size_t i = 0; i < activity->jobs().size(); ++i)
            if (activity->jobs()[i]->job->name() == "Add remote 'mine'" && activity->jobs()[i]->isFailed)
                row = int(i);
        return row >= 0;
    }));
    activity->selectRow(row);
    EXPECT_TRUE(activity->jobs()[size_t(row)]->isFailed);
    EXPECT_EQ(activity->selectedJobStatusTextField()->text(), "failed");
    // git's own message has to reach the output view, since the word "failed" alone doesn't tell
    // the user why.
    EXPECT_TRUE(activity->selectedJobOutputTextView()->toPlainText().contains("remote mine already exists"))
        << activity->selectedJobOutputTextView()->toPlainText().toStdString();
    // The refused job must not have replaced the URL of the remote added first.
    EXPECT_EQ(configValue(repo, "remote.mine.url"), "/srv/mine.git");
}

// Editing a remote's URL and name together: a name git refuses is refused before the URL is
// written, so Cancel leaves the remote as it was.
TEST_F(TypedInputTest, ARefusedNewNameLeavesTheRemotesUrlAsItWas)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", "/srv/old.git"});
    RepositoryController* controller = openTab(repo);
    SidebarController* sidebar = controller ? loadedSidebar(tabOf(controller)) : nullptr;
    ASSERT_TRUE(sidebar);
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Remotes > origin"}), {"Edit origin…"});
    auto* sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    // The URL is a valid change by itself. Only the name typed next is wrong, which shows whether
    // the two edits are held back together.
    retype(sheet->urlField->urlTextField, "/srv/new.git");
    retype(sheet->remoteNameTextField, "up..stream");
    EXPECT_EQ(sheet->statusLabel->text(), "Name cannot contain '..'");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    QTest::keyClick(sheet->remoteNameTextField, Qt::Key_Return);
    // Closing may hide the sheet or delete it. The QPointer lets the wait below accept either
    // without touching a deleted object.
    const QPointer<EditRemoteController> shown(sheet);
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    // Lets queued jobs finish before the remotes are read; a write still under way would otherwise
    // go unnoticed.
    EXPECT_TRUE(waitForJobs(controller));
    // git lists each URL twice, once for fetch and once for push, with a tab after the name. The
    // old URL under the old name shows that neither edit was written.
    EXPECT_EQ(repo.lines({"remote", "-v"}),
              (std::vector<std::string>{"origin\t/srv/old.git (fetch)", "origin\t/srv/old.git (push)"}));
}

// A remote git pushes to at several URLs: the edit changes the URL the sheet shows, the others stay.
TEST_F(TypedInputTest, EditingTheUrlOfARemoteWithSeveralUrlsKeepsTheOthers)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", "/srv/one.git"});
    // The "+" matters because git remote set-url reads the old URL as a regular expression. There
    // "t+o" matches "to" or "tto" but not the literal "t+o", so passing this URL unescaped would
    // find nothing to replace.
    repo.git({"remote", "set-url", "--add", "origin", "/srv/t+o.git"});
    RepositoryController* controller = openTab(repo);
    SidebarController* sidebar = controller ? loadedSidebar(tabOf(controller)) : nullptr;
    ASSERT_TRUE(sidebar);
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Remotes > origin"}), {"Edit origin…"});
    auto* sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    // Of the two URLs the sheet shows the one added last, so that is the one the edit must change.
    EXPECT_EQ(sheet->urlField->urlTextField->text(), "/srv/t+o.git");
    retype(sheet->urlField->urlTextField, "/srv/three.git");
    const QPointer<EditRemoteController> shown(sheet);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    // --get-all prints the values in the order of the configuration file: the first is untouched
    // and the second was replaced, not added as a third.
    EXPECT_EQ(repo.lines({"config", "--get-all", "remote.origin.url"}),
              (std::vector<std::string>{"/srv/one.git", "/srv/three.git"}));
}

// Reached with Tab, the Test Connection link takes Return as a click: the test runs and the sheet
// stays, rather than Return adding the remote untested.
TEST_F(TypedInputTest, ReturnOnTheTestConnectionLinkTestsWithoutAddingTheRemote)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    TestRepo bare(TestRepo::Kind::Bare);
    EditRemoteController* sheet = addRemoteSheet(repo);
    ASSERT_TRUE(sheet);
    // The name is typed before the URL so that the focus ends in the URL field, from where Tab
    // goes on towards the link.
    retype(sheet->remoteNameTextField, "upstream");
    retype(sheet->urlField->urlTextField, QString::fromStdString("file://" + bare.path()));
    QLabel* link = sheet->urlField->testConnectionUrlLabel;
    // Stops as soon as the link has the focus, so the test doesn't depend on how many controls lie
    // between. The limit of five keeps it from circling forever if the link can't be reached, and
    // the ASSERT then reports it.
    for (int presses = 0; presses < 5 && QApplication::focusWidget() != link; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sheet->urlField->statusMessageLabel->text() == "Connection succeeded"; }));
    EXPECT_TRUE(sheet->isVisible());
    // The repository started without remotes, so an empty list proves that Return on the link
    // added none.
    EXPECT_TRUE(repo.lines({"remote"}).empty());
    // The keys are back in the sheet, where Return adds the tested remote.
    ASSERT_TRUE(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.lines({"remote"}) == std::vector<std::string>{"upstream"}; }));
}

// A remote given as a path relative to the repository is tested where git fetches it from.
TEST_F(TypedInputTest, ARelativePathIsTestedFromTheRepositoryItIsAddedTo)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    TestRepo bare(TestRepo::Kind::Bare);
    // Two temporary folders side by side give a path such as "../other". The check below makes
    // sure it really is relative, as an absolute path would pass wherever the test ran from.
    const QString relative = QDir(QString::fromStdString(repo.path())).relativeFilePath(QString::fromStdString(bare.path()));
    ASSERT_TRUE(relative.startsWith("../"));
    EditRemoteController* sheet = addRemoteSheet(repo);
    ASSERT_TRUE(sheet);
    retype(sheet->remoteNameTextField, "upstream");
    retype(sheet->urlField->urlTextField, relative);
    // Emits the link's signal directly, as only the folder the test runs in matters here; reaching
    // the link by keyboard has its own test.
    emit sheet->urlField->testConnectionUrlLabel->linkActivated("test");
    // Waits for an outcome of either kind, not for success, so that a failure shows its own
    // message in the next check instead of a bare timeout.
    ASSERT_TRUE(waitFor([&] { return sheet->urlField->statusMessageLabel->text() != "Connecting..."; }));
    EXPECT_EQ(sheet->urlField->statusMessageLabel->text(), "Connection succeeded");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.lines({"remote"}) == std::vector<std::string>{"upstream"}; }));
    // git resolves the stored path from the repository, so this confirms that the sheet's test and
    // a real access reach the same place.
    EXPECT_EQ(repo.tryGit({"ls-remote", "upstream"}).exitCode, 0);
}

TEST_F(TypedInputTest, AddRemoteOffersTheAccountsOfTheUrlsServiceAndPutsTheChosenUserInTheUrl)
{
    // The source is shared by the whole process, so the guard below has to reset it even if an
    // ASSERT ends the test early. Two users on one host make the choice matter.
    RemoteAccounts::setSource([] {
        return QList<RemoteAccount>{{nullptr, RemoteType::GitHub, QUrl("https://github.com"), "alice", "github.com"},
                                    {nullptr, RemoteType::GitHub, QUrl("https://github.com"), "bob", "github.com"}};
    });
    const auto restore = qScopeGuard([] { RemoteAccounts::setSource({}); });
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    EditRemoteController* sheet = addRemoteSheet(repo);
    ASSERT_TRUE(sheet);
    retype(sheet->urlField->urlTextField, "https://github.com/example/x.git");
    ASSERT_TRUE(waitFor([&] { return sheet->accountsContainer->isVisible(); }));
    // The first account listed is offered as the default.
    EXPECT_EQ(sheet->accountsPopUpButton->currentText(), "default (alice)");
    sheet->accountsPopUpButton->setFocus();
    QTest::keyClick(sheet->accountsPopUpButton, Qt::Key_End);
    EXPECT_EQ(sheet->urlField->url(), "https://bob@github.com/example/x.git");
    retype(sheet->remoteNameTextField, "hub");
    QTest::keyClick(sheet->remoteNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.lines({"remote"}) == std::vector<std::string>{"hub"}; }));
    EXPECT_EQ(configValue(repo, "remote.hub.url"), "https://bob@github.com/example/x.git");
}

TEST_F(TypedInputTest, ACustomPushTargetGitWouldRefuseIsToldWhileTypedAndAddWaits)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    chooseMenuItem(tabOf(controller), "showPushSheet");
    auto* push = shownSheet<PushWindowController>(controller);
    ASSERT_TRUE(push);
    // The list of targets is filled after the sheet appears. Pressing End on an empty list would
    // select nothing, and the second sheet would not open.
    ASSERT_TRUE(waitFor([&] { return push->remoteBranchesPopUpButton->count() > 0; }));
    // "Custom…" is the last item.
    push->remoteBranchesPopUpButton->setFocus();
    QTest::keyClick(push->remoteBranchesPopUpButton, Qt::Key_End);
    // A QPointer, because this sheet's disappearance is what the test later waits for.
    QPointer<AddCustomRefspecController> custom = shownSheet<AddCustomRefspecController>(controller);
    ASSERT_TRUE(custom);
    // "-x" is refused here although the Add Remote sheet takes a leading dash: git allows it for a
    // remote's name but not for a branch's.
    for (const auto& [typed, told] : {std::pair{"release 1", "Name cannot contain spaces"},
                                      std::pair{"-x", "Name cannot begin with '-'"},
                                      std::pair{"a..b", "Name cannot contain '..'"}}) {
        SCOPED_TRACE(typed);
        retype(custom->branchNameTextField, typed);
        EXPECT_TRUE(custom->statusLabel->isVisible());
        EXPECT_EQ(custom->statusLabel->text(), told);
        EXPECT_FALSE(custom->submitButton->isEnabled());
        QTest::keyClick(custom->branchNameTextField, Qt::Key_Return);
        EXPECT_TRUE(custom->isVisible());
        EXPECT_EQ(custom->branchNameTextField->text(), typed);
    }

    // A slash is valid inside a branch name, so this must be accepted whole and not be read as a
    // remote followed by a branch.
    retype(custom->branchNameTextField, "review/main");
    QTest::keyClick(custom->branchNameTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !custom; }));
    // The push sheet puts the remote in front of the typed name, so "review/main" is listed as
    // "origin/review/main", and it is already selected.
    EXPECT_EQ(push->remoteBranchesPopUpButton->currentText(), "origin/review/main");
    QTest::mouseClick(push->submitButton, Qt::LeftButton);
    // for-each-ref prints nothing and still succeeds while the branch is missing, so it can be
    // polled; the id is compared only once the branch exists.
    ASSERT_TRUE(waitFor([&] { return !remote.bare.lines({"for-each-ref", "refs/heads/review/main"}).empty(); }, 60000));
    EXPECT_EQ(remote.bare.revParse("refs/heads/review/main"), repo.revParse("main"));
}

} // namespace
} // namespace krel::test
