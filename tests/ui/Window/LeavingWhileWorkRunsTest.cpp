/*
 * Drives the real main windows with mouse and key events to check what happens to running jobs,
 * open sheets and typed text when a tab, window, workspace or the whole application is left. Jobs
 * are held by a release file: a commit in its hook and a push or fetch in the remote's command
 * poll for it, so a question can be studied while the work is certain to be running, and letGo()
 * lets it end. The usual path is to open repositories, start work or fill a sheet, snapshot
 * layout(), take a way out, answer the question, then compare layout, workspace and git state.
 * Quits go through quitWithCtrlQAnswering(), whose callback is polled until it returns true; the
 * tests expect 0 when the application quit and 2 when Cancel kept it. Windows are closed and their
 * deferred deletions delivered while the repositories are still in scope, so one round leaves
 * nothing to the next.
 */
#include "HeldWork.h"
#include "WindowTestSupport.h"
#include "ui/GivenServices.h"

#include "CommitView/CommitController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/ConfigureWorkspacesController.h"
#include "support/WaitFor.h"
#include "ui/PopupMenus.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace krel;
using namespace krel::test;

namespace {

// Every way a tab, window or workspace goes away, taken while a commit waits in its hook: each asks
// the one question, naming the commit, Cancel first; agreed to, it goes, the commit lands, and the
// next start brings back what the user left.
class LeavingWhileWorkRunsTest : public WaysOutTest {
protected:
    // Opened in its window, the window active; null when it did not open.
    KrelWindowController* openActive(const TestRepo& repo)
    {
        KrelWindowController* tab = open(repo.path());
        if (!tab)
            return nullptr;
        tab->mainWindow()->activateWindow();
        // A window that does not become active in time also gives null, so one ASSERT_TRUE on the
        // result covers both failures.
        return QTest::qWaitForWindowActive(tab->mainWindow()) ? tab : nullptr;
    }
    // The layouts are compared as path strings, so symbolic links, for instance in the temporary
    // folder, have to be resolved before a path is put into an expected layout.
    static QString canonical(const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); }

    // Ctrl+Q in the active window, run as the application runs, until it quits.
    static void quitWithCtrlQ()
    {
        // The active window is looked up at the moment of the call, so a caller with several
        // windows has to activate the right one first.
        KrelWindowController* active = testWindows().activeWindowController();
        ASSERT_TRUE(active && active->mainWindow());
        // No question is expected on this path, so the callback has nothing to answer and reports
        // itself done at once.
        EXPECT_EQ(quitWithCtrlQAnswering(active->mainWindow(), [] { return true; }), 0) << "the application did not quit";
    }
    void launch()
    {
        // The start is run again inside the same process, with only the program name as argument,
        // so what opens comes from the saved session and not from a path given to it.
        AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel")});
        // Returns as soon as one main window exists, which can be before its tabs are back, and
        // does not report a timeout. Callers therefore wait again for the layout or the tab they
        // need.
        waitFor([&] { return !mainWindows().empty(); });
    }
    // The tabs of every main window, in the order the window manager made them.
    static std::vector<QStringList> layout()
    {
        std::vector<QStringList> windows;
        // The window manager lists one controller per tab, so a window with two tabs turns up
        // twice. Controllers for a and b in one window and c in another give {{a, b}, {c}},
        // because the second controller of the first window is skipped here.
        std::vector<MainWindow*> seen;
        for (const auto& managed : testWindows().managedWindows()) {
            MainWindow* window = managed.windowController->mainWindow();
            if (!window || std::ranges::count(seen, window))
                continue;
            seen.push_back(window);
            windows.push_back(tabPaths(window));
        }
        return windows;
    }
};

// One row of the table in the first test. `take` runs twice per row on the same window, first
// answered with Cancel and then agreed to, so it has to work again from the state that Cancel
// leaves behind.
struct Way {
    const char* name;
    // Takes the way out from `window`, whose selected tab runs the commit.
    std::function<void(MainWindow* window)> take;
    // Exact text of the button that agrees to leave; the button is searched for by this text, so a
    // changed label fails the test.
    const char* leaveTitle;
    // The window manager's layout once the way was taken, and after the next start.
    std::function<std::vector<QStringList>(const QString& a, const QString& b)> left;
    // Name of the workspace that must be active after the next start, which differs from "Work"
    // only where the way itself leaves that workspace.
    const char* workspaceAfter;
};

// showMenu() does not return until the menu is closed, so the opening is passed to chooseFromPopup
// as a callback that it can run while it picks the item called `name`.
void chooseWorkspace(MainWindow* window, const QString& name)
{
    ToolbarManager* toolbar = window->toolbarManager();
    QToolButton* button = toolbar->workspacesPopUpButton();
    ASSERT_TRUE(chooseFromPopup([&] {
        // The menu's items are brought up to date by hand just before it is shown, so that the
        // workspaces of the current round are in it.
        toolbar->menuNeedsUpdate(button->menu());
        button->showMenu();
    }, name));
}

// The deletion is prepared in the sheet and takes effect with Done, and it is Done that raises the
// question. The first call opens the sheet, deletes the row, confirms and presses Done; a call
// that finds the sheet already up goes straight to Done, since the row is deleted there already.
void deleteWorkspaceInUse(MainWindow* window)
{
    ConfigureWorkspacesController* sheet = nullptr;
    // The sheet stays open after Cancel: the second time Done is pressed on the same one.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* shown = qobject_cast<ConfigureWorkspacesController*>(widget); shown && shown->isVisible())
            sheet = shown;
    if (!sheet) {
        window->windowAction(QStringLiteral("showConfigureWorkspacesSheet"))->trigger();
        // The sheet is searched for among all widgets until it is visible, since triggering the
        // action does not promise that it is on screen when trigger() returns.
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* shown = qobject_cast<ConfigureWorkspacesController*>(widget); shown && shown->isVisible())
                    sheet = shown;
            return sheet != nullptr;
        }));
        // The row number depends on the workspaces the test starts with: with Home, Work and Zoo,
        // row 0 is Home and row 1 is Work. Another list there would delete a different workspace
        // here.
        sheet->tableView()->setCurrentCell(1, 0); // "Work", in use
        sheet->deleteButton()->click();
        // Deleting asks for its own confirmation in a box that is a child of the sheet. It is a
        // different box from the question about the running commit, and it has to be answered
        // before Done can be pressed.
        QMessageBox* sure = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (QMessageBox* box : sheet->findChildren<QMessageBox*>())
                if (box->isVisible())
                    sure = box;
            return sure != nullptr;
        }));
        // The first button is the one that goes ahead with the deletion.
        sure->buttons().first()->click();
    }
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
}

TEST_F(LeavingWhileWorkRunsTest, EveryWayOutAsksTheOneQuestionAndTheNextStartBringsBackWhatWasLeft)
{
    // The expected layouts differ by what leaving means. Closing a's tab leaves {{b}}, closing the
    // only window is undone by the next start and gives {{a, b}}, and a workspace that had nothing
    // open comes up with the single tab "<manager>". Deleting Work from Home, Work, Zoo makes Zoo
    // the active one.
    const Way ways[] = {
        {"the tab's close button",
         [](MainWindow* window) {
             // The style decides on which side of a tab the close button sits, and tabButton()
             // gives null for the other side, so both sides are tried and the one found is
             // clicked.
             QTabBar* bar = window->tabWidget()->tabBar();
             for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide})
                 if (auto* close = qobject_cast<QAbstractButton*>(bar->tabButton(bar->currentIndex(), side)))
                     QTest::mouseClick(close, Qt::LeftButton);
         },
         "Close Tab", [](const QString&, const QString& b) { return std::vector<QStringList>{{b}}; }, "Work"},
        {"the File menu's Close Tab",
         [](MainWindow* window) {
             // The title is compared with its mnemonic sign, as QMenu::title() returns it.
             for (QMenu* menu : window->menuBar()->findChildren<QMenu*>())
                 if (menu->title() == QStringLiteral("&File"))
                     clickMenuItem(menu, QStringLiteral("Close Tab"));
         },
         "Close Tab", [](const QString&, const QString& b) { return std::vector<QStringList>{{b}}; }, "Work"},
        {"the window manager's close",
         [](MainWindow* window) { window->close(); },
         "Close Window", [](const QString& a, const QString& b) { return std::vector<QStringList>{{a, b}}; }, "Work"},
        {"the toolbar's workspaces menu",
         [](MainWindow* window) { chooseWorkspace(window, QStringLiteral("Home")); },
         "Switch Workspace", [](const QString&, const QString&) { return std::vector<QStringList>{{"<manager>"}}; }, "Home"},
        {"deleting the workspace in use",
         [](MainWindow* window) { deleteWorkspaceInUse(window); },
         "Done", [](const QString&, const QString&) { return std::vector<QStringList>{{"<manager>"}}; }, "Zoo"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Every row builds its own workspaces, repositories and window, and the end of the loop
        // body takes them down again, so the rows do not depend on their order. The session starts
        // in "Work", which the check after Cancel relies on.
        startInWorkspaces({"Home", "Work", "Zoo"});
        HeldCommitRepo held;
        TestRepo& a = held.repo;
        const std::string& release = held.release;
        TestRepo b;
        b.commitFile("b.txt", "one\n", "first");
        KrelWindowController* tabA = open(a.path());
        ASSERT_TRUE(tabA);
        // Passing the first tab's module puts the second repository beside it in the same window,
        // which gives the layout {{a, b}} that the rows build on.
        ASSERT_TRUE(open(b.path(), tabA->gitModule()));
        MainWindow* window = tabA->mainWindow();
        // Way::take acts on the selected tab, and opening b can have changed the selection, so the
        // tab that is about to commit is selected again.
        window->selectWindow(tabA);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const std::shared_ptr<Job> commit = startHeldCommit(tabA);
        ASSERT_TRUE(commit);
        // Taken after the commit has started and before the first way out, so it is the state
        // Cancel has to preserve.
        const std::vector<QStringList> before = layout();

        // Cancel, the default, keeps everything; the same way then agreed to goes.
        way.take(window);
        ASSERT_TRUE(waitFor([] { return shownLeavingQuestion() != nullptr; }));
        QMessageBox* question = shownLeavingQuestion();
        EXPECT_EQ(question->text(), QStringLiteral("Commit in \u201c%1\u201d is still running.").arg(tabA->title()));
        ASSERT_TRUE(question->focusWidget());
        // Return goes to whatever has the focus in the box and not to a button looked up by name.
        // This is what proves that Cancel is the default: any other default would leave, and the
        // layout check below would fail.
        QTest::keyClick(question->focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([] { return !shownLeavingQuestion(); }));
        // The pause gives a step wrongly taken after Cancel the time to show up; comparing at once
        // could pass before a delayed close had happened.
        QTest::qWait(50);
        EXPECT_EQ(layout(), before);
        EXPECT_EQ(manager().session.workspaces[manager().session.activeWorkspaceIndex].name, "Work");

        way.take(window);
        ASSERT_TRUE(waitFor([] { return shownLeavingQuestion() != nullptr; }));
        QAbstractButton* leave = nullptr;
        for (QAbstractButton* button : shownLeavingQuestion()->buttons())
            if (button->text() == QString::fromLatin1(way.leaveTitle))
                leave = button;
        // Stops here when the question offers no button with the row's title, before a null button
        // could be clicked.
        ASSERT_TRUE(leave);
        QTest::mouseClick(leave, Qt::LeftButton);
        const std::vector<QStringList> left = way.left(canonical(a), canonical(b));
        // Closing the only window leaves no window at all, so an empty layout is accepted as well:
        // for that row `left` is {{a, b}} but layout() is {} until the next launch request. The
        // other rows have to reach `left` directly.
        EXPECT_TRUE(waitFor([&] { return layout() == left || layout().empty(); }));

        // The commit goes on unseen and lands.
        letGo(release);
        // The shared pointer keeps the job readable although its tab, window or workspace may be
        // gone by now.
        ASSERT_TRUE(waitFor([&] { return commit->status() == Job::Status::finished; }));
        // Git's own log is asked, so the check covers the repository and not just the job's
        // status; the newline is the one git prints after the subject.
        EXPECT_EQ(a.git({"log", "-1", "--format=%s"}), "held\n");

        // No window left: the next launch of the running process brings back the one closed.
        if (layout().empty()) {
            // The arguments hold only the program name, so no repository is asked for and the
            // saved window is what can come back.
            AppDelegate::instance().handleOpenRequest(QDir::tempPath(), {QStringLiteral("krel")}, {});
            ASSERT_TRUE(waitFor([&] { return layout() == left; }));
            EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());
        }
        // Checked again after the commit has landed, so a finished job must not have opened,
        // closed or moved a tab.
        EXPECT_EQ(layout(), left);
        // The second half of the row goes through the saved session: after the quit no window is
        // left, and launch() has to rebuild the same layout and workspace from what was stored.
        quitWithCtrlQ();
        EXPECT_TRUE(mainWindows().empty());
        launch();
        ASSERT_TRUE(waitFor([&] { return layout() == left; }));
        EXPECT_EQ(manager().session.workspaces[manager().session.activeWorkspaceIndex].name, way.workspaceAfter);
        manager().closeAllWindows();
        // Qt destroys objects given to deleteLater() when this event is delivered. Delivering it
        // here ends the closed windows before `held` and `b` go out of scope and before the next
        // round looks through all widgets for a visible question or sheet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A remote whose transfer waits for `release`: git runs the remote's side through the shell.
void holdTransfers(TestRepo& clone, const std::string& release)
{
    // Git runs the configured command through the shell with the remote's path added at the end,
    // so the loop polls every 0.1 seconds until the release file exists and only then starts the
    // real program. A push waits in receivepack and a fetch in uploadpack.
    const std::string wait = "while [ ! -e '" + release + "' ]; do sleep 0.1; done; ";
    clone.git({"config", "remote.origin.receivepack", wait + "git-receive-pack"});
    clone.git({"config", "remote.origin.uploadpack", wait + "git-upload-pack"});
}

void chooseRepositoryItem(MainWindow* window, const QString& title)
{
    // The menu is found by its object name, so its visible title does not matter here; `title` is
    // the item's full text, including an ellipsis where it has one.
    auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    ASSERT_TRUE(menu);
    clickMenuItem(menu, title);
}

// Starts the jobs of one case, asks to quit, reads the explanation from the question and cancels,
// then lets the work finish. Cancelling keeps the jobs alive, so the same release file can end
// them normally.
TEST_F(LeavingWhileWorkRunsTest, QuittingSaysWhatStoppingEachJobLeaves)
{
    const struct {
        const char* running;
        // Started in this order, though the question need not list them so: Push is started before
        // Commit in the last case, and the expected text names Commit first. One job continues the
        // first sentence, while several get a line each, headed by the job's name.
        std::vector<const char*> items; // of the Repository menu; "Commit" commits from the commit view
        const char* said;
    } cases[] = {
        {"a commit", {"Commit"}, "Quitting stops the work: what it was doing is left half done."},
        {"a push", {"Push"},
         "Quitting stops the work: the remote may have taken part of what it sends; the next fetch reads the remote again."},
        {"a fetch", {"Fetch"},
         "Quitting stops the work: the remote branches may be updated in part; the next fetch reads them again."},
        {"a push and a commit", {"Push", "Commit"},
         "Quitting stops the work:\nCommit: what it was doing is left half done.\nPush 'main': the remote may have taken "
         "part of what it sends; the next fetch reads the remote again."},
    };
    for (const auto& [running, items, said] : cases) {
        SCOPED_TRACE(running);
        TestRepo remote(TestRepo::Kind::Bare);
        TestRepo seed;
        seed.commitFile("a.txt", "one\n", "first");
        // The bare remote gets its main branch from a separate repository, so the clone has a
        // branch to track and to push to.
        seed.git({"push", "-q", remote.path(), "HEAD:refs/heads/main"});
        const TempDir folder;
        runProgram({"git", "clone", "-q", "-b", "main", remote.path(), folder.file("clone")}, folder.path());
        TestRepo clone = TestRepo::at(folder.file("clone"));
        // One commit ahead of the remote, which gives Push something to send.
        clone.commitFile("b.txt", "two\n", "second");
        // One file releases both the transfers and the commit hook, so a single letGo() ends every
        // job of a case, also when a push and a commit run together.
        const std::string release = folder.path() + "/release";
        holdTransfers(clone, release);
        holdNextCommit(clone, release);
        KrelWindowController* tab = open(clone.path());
        ASSERT_TRUE(tab);
        MainWindow* window = tab->mainWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (const char* item : items) {
            // A commit needs a message and the commit view, so it is started by the helper and not
            // from the Repository menu.
            if (QString::fromLatin1(item) == QStringLiteral("Commit")) {
                ASSERT_TRUE(startHeldCommit(tab));
                continue;
            }
            chooseRepositoryItem(window, QString::fromLatin1(item));
            // Quitting before the job runs would test a different question, so each job has to be
            // seen running first. The name is matched by its beginning because it carries more
            // than the menu item: "Push" starts a job called "Push 'main'".
            ASSERT_TRUE(waitFor([&] {
                return !tab->jobQueue()->jobLogItems([&](const Job& job) {
                    return job.name().startsWith(QString::fromLatin1(item)) && job.status() == Job::Status::running;
                }).empty();
            }));
        }

        QString informative;
        // Returning false means that the question is not up yet, and the callback is tried again.
        // The text is copied into `informative` while the box is open, because the answer that
        // follows closes it.
        EXPECT_EQ(quitWithCtrlQAnswering(window, [&] {
                      QMessageBox* question = shownLeavingQuestion();
                      if (!question)
                          return false;
                      informative = question->informativeText();
                      QTest::keyClick(question->focusWidget(), Qt::Key_Return); // Cancel, the default
                      return true;
                  }),
                  2)
            << "the application quit";
        EXPECT_EQ(informative, QString::fromLatin1(said));

        letGo(release);
        // Waits for the whole queue and not for one job, with a limit of 30 seconds, as a case can
        // have two jobs to finish before its windows and repositories go.
        ASSERT_TRUE(waitFor([&] { return tab->jobQueue()->runningJobCount() == 0; }, 30000));
        manager().closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The message being typed when the user quits is in the repository's settings file by the time
// the application has quit, although its save runs off the GUI thread; the next start shows it.
TEST_F(LeavingWhileWorkRunsTest, TheMessageTypedAtQuitIsSavedBeforeTheApplicationEnds)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    KrelWindowController* tab = open(repo.path());
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    tab->repositoryController()->showCommitView(false);
    auto* view = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    ASSERT_TRUE(view);
    // The click goes to the viewport, which receives the mouse events of a scrolling text view,
    // and gives the view the focus; the keys that follow go to the view itself.
    QTest::mouseClick(view->messageTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(view->messageTextView(), QStringLiteral("typed at quit"));

    quitWithCtrlQ();
    // Read directly after the quit, without waitFor: a save still under way on another thread
    // would leave the file missing or old, and the test has to fail then.
    QFile settings(QString::fromStdString(repo.file(".git/krel-settings")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(settings.readAll()).object().value("draftMessage").toString(), "typed at quit");

    launch();
    KrelWindowController* again = nullptr;
    // The tab can be back before its repository controller is, and the next line uses both, so the
    // wait covers the two together. tabShowing() is asked anew on each try.
    ASSERT_TRUE(waitFor([&] { return (again = tabShowing(repo.path())) && again->repositoryController(); }));
    again->repositoryController()->showCommitView(false);
    auto* shown = qobject_cast<CommitController*>(again->repositoryController()->commitView());
    ASSERT_TRUE(shown);
    // The draft may reach the new commit view after the view is created, so its text is waited for
    // and not read once.
    EXPECT_TRUE(waitFor([&] { return shown->commitMessage() == "typed at quit"; })) << shown->commitMessage().toStdString();
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Quitting while a sheet is open over the running work's window puts the question on top of the
// sheet, where the keys are: Return there answers it, and the sheet stays as it was.
TEST_F(LeavingWhileWorkRunsTest, TheQuitQuestionComesOverASheetOpenOnTheWindow)
{
    HeldCommitRepo held;
    const std::string& release = held.release;
    KrelWindowController* tab = openActive(held.repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    ASSERT_TRUE(startHeldCommit(tab));
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // Create Branch…
    QWidget* sheet = nullptr;
    // A sheet is modal to its window, so the active modal widget is the Create Branch sheet; the
    // assignment inside the condition keeps the last one seen.
    ASSERT_TRUE(waitFor([&] { return (sheet = QApplication::activeModalWidget()) && sheet->isVisible(); }));

    QWidget* questionParent = nullptr;
    bool answeredThere = false;
    // Ctrl+Q is sent to the sheet and not to the window, since a modal sheet is where the user's
    // keys arrive.
    EXPECT_EQ(quitWithCtrlQAnswering(sheet, [&] {
                  QMessageBox* question = shownLeavingQuestion();
                  if (!question)
                      return false;
                  questionParent = question->parentWidget();
                  // The keys reach a question a moment after it shows, before a user could press one.
                  QWidget* keys = QApplication::focusWidget();
                  // False makes the callback run again until the focus is inside the question.
                  // Pressing Return earlier would reach the sheet and answer that instead.
                  if (!keys || keys->window() != question)
                      return false;
                  answeredThere = true;
                  QTest::keyClick(keys, Qt::Key_Return);
                  return true;
              }),
              2)
        << "the application quit";
    // Having the sheet as parent is what places the question above it; with the main window as
    // parent it could end up behind the sheet.
    EXPECT_EQ(questionParent, sheet);
    EXPECT_TRUE(answeredThere);
    EXPECT_TRUE(waitFor([] { return !shownLeavingQuestion(); }));
    // Return must have answered the question alone, so the sheet underneath is still open.
    EXPECT_TRUE(sheet->isVisible());

    letGo(release);
    ASSERT_TRUE(waitFor([&] { return tab->jobQueue()->runningJobCount() == 0; }, 30000));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

// A sheet of window A holding what the user typed, while the user is in window B.
struct TypedSheet {
    // Pairs the way a sheet is filled with the way its content is read back. The test compares the
    // two readings of `typed`, before and after a way out, and so needs no knowledge of the
    // sheet's fields.
    const char* name;
    // Opens the sheet on `window` and types into it as the user does; returns the sheet.
    std::function<KrelSheetController*(MainWindow* window)> type;
    // What the user typed, read from the sheet.
    std::function<QString(KrelSheetController* sheet)> typed;
};

// Gives null when no sheet shows in time. It cannot assert by itself, because GoogleTest's fatal
// assertions need a function that returns void, so callers have to check the result.
KrelSheetController* shownSheetOn(MainWindow* window)
{
    KrelSheetController* sheet = nullptr;
    waitFor([&] {
        // Only sheets belonging to this window count, so one open over another window is not
        // picked up by mistake.
        for (KrelSheetController* shown : window->findChildren<KrelSheetController*>())
            if (shown->isVisible())
                sheet = shown;
        return sheet != nullptr;
    });
    return sheet;
}

} // namespace

// Every way out that would take a sheet with typed input with it asks the one question, naming
// the sheet, and Cancel, the default, keeps the sheet as typed; the ways that move tabs leave it
// where it is.
TEST_F(LeavingWhileWorkRunsTest, EveryWayOutAsksBeforeLosingWhatASheetHoldsAndCancelKeepsIt)
{
    const TypedSheet sheets[] = {
        {"Create Branch with a typed name",
         [](MainWindow* window) -> KrelSheetController* {
             QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
             KrelSheetController* sheet = shownSheetOn(window);
             // The sheet can be visible before its field has the focus, and keys sent too early
             // would be lost. If the field never gets the focus nothing is typed, and the test
             // stops at its holdsTypedInput() check.
             if (sheet && waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }))
                 QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("topic"));
             return sheet;
         },
         [](KrelSheetController* sheet) {
             // Every line field is read and joined, so a change in any of them is noticed and not
             // just one in the name.
             QStringList texts;
             for (const QLineEdit* field : sheet->findChildren<QLineEdit*>())
                 texts << field->text();
             return texts.join(u'|');
         }},
        {"Create Tag with only its message typed",
         [](MainWindow* window) -> KrelSheetController* {
             chooseRepositoryItem(window, QStringLiteral("Create Tag\u2026"));
             KrelSheetController* sheet = shownSheetOn(window);
             // The tag's name is left alone on purpose of the case: input in the message by itself
             // must be enough for the sheet to count as holding something typed.
             auto* message = sheet ? sheet->findChild<QPlainTextEdit*>() : nullptr;
             if (!message)
                 return nullptr;
             QTest::mouseClick(message->viewport(), Qt::LeftButton);
             QTest::keyClicks(message, QStringLiteral("Release notes"));
             return sheet;
         },
         [](KrelSheetController* sheet) { return sheet->findChild<QPlainTextEdit*>()->toPlainText(); }},
        {"Configure Workspaces with a workspace added",
         [](MainWindow* window) -> KrelSheetController* {
             window->windowAction(QStringLiteral("showConfigureWorkspacesSheet"))->trigger();
             auto* sheet = qobject_cast<ConfigureWorkspacesController*>(shownSheetOn(window));
             if (!sheet)
                 return nullptr;
             QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
             // Adding a workspace opens its name for editing; the wait makes sure the keys reach
             // that editor and not the table.
             if (waitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); })) {
                 QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Extra"));
                 // Return ends the editing and takes the name over. "Extra" sorts before "Home"
                 // and "Work", so seeing it in front shows that both the renaming and the sorting
                 // are done.
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             }
             // Renamed, then sorted into its place.
             waitFor([&] { return sheet->workspaces().front().name == QStringLiteral("Extra"); });
             return sheet;
         },
         [](KrelSheetController* sheet) {
             // Joined in the sheet's order, which gives "Extra|Home|Work" here, so a lost
             // workspace and a changed order would both show.
             QStringList names;
             for (const Workspace& workspace : static_cast<ConfigureWorkspacesController*>(sheet)->workspaces())
                 names << workspace.name;
             return names.join(u'|');
         }},
    };
    // A null `take` stands for Ctrl+Q, which has to run inside quitWithCtrlQAnswering() and so
    // cannot be a plain call. A null `leaveTitle` means no question is expected and the layout
    // must simply stay as it was.
    const struct {
        const char* name;
        // Taken from the sheet itself, or from the other window.
        std::function<void(KrelSheetController* sheet, MainWindow* other)> take;
        const char* leaveTitle; // null: the way leaves the sheet where it is without asking
    } ways[] = {
        {"Ctrl+W on the sheet",
         [](KrelSheetController* sheet, MainWindow*) {
             QWidget* keys = QApplication::focusWidget();
             // The key goes to the focused field when that is inside the sheet, as it does for a
             // user, and to the sheet itself when the focus is elsewhere.
             QTest::keyClick(keys && keys->window() == sheet ? keys : sheet, Qt::Key_W, Qt::ControlModifier);
         },
         "Close Tab"},
        {"the other window's workspaces menu",
         [](KrelSheetController*, MainWindow* other) { chooseWorkspace(other, QStringLiteral("Home")); }, "Switch Workspace"},
        {"Merge All Windows in the other window",
         [](KrelSheetController*, MainWindow* other) { windowMenuItem(other, QStringLiteral("Merge All Windows"))->trigger(); },
         nullptr},
        {"Move Tab to New Window in the other window",
         [](KrelSheetController*, MainWindow* other) {
             windowMenuItem(other, QStringLiteral("Move Tab to New Window"))->trigger();
         },
         nullptr},
        {"Ctrl+Q", nullptr, "Quit"},
    };
    // Three sheets times five ways make fifteen rounds, each with fresh repositories and two fresh
    // windows; the trace names the pair that failed.
    for (const TypedSheet& typedSheet : sheets)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(typedSheet.name) + ", " + way.name);
            startInWorkspaces({"Home", "Work"});
            TestRepo a, b, c;
            for (TestRepo* repo : {&a, &b, &c})
                repo->commitFile("a.txt", "one\n", "first");
            KrelWindowController* tabA = open(a.path());
            ASSERT_TRUE(tabA);
            MainWindow* windowA = tabA->mainWindow();
            // The next repository opens in this new window, which the comparison of the two
            // windows below confirms.
            ASSERT_TRUE(manager().openNewWindow());
            KrelWindowController* tabB = open(b.path());
            ASSERT_TRUE(tabB);
            // Window B gets two tabs, so moving one of them to a new window would really change
            // the layout if it were allowed to happen.
            ASSERT_TRUE(open(c.path(), tabB->gitModule()));
            MainWindow* windowB = tabB->mainWindow();
            ASSERT_NE(windowA, windowB);
            windowA->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(windowA));
            KrelSheetController* sheet = typedSheet.type(windowA);
            ASSERT_TRUE(sheet);
            // Read through the same function as later, so the comparison holds whatever form the
            // content takes.
            const QString typed = typedSheet.typed(sheet);
            // Without typed input there would be nothing to ask about, and the rest of the round
            // would prove nothing.
            ASSERT_TRUE(sheet->holdsTypedInput());
            const QString asked = QStringLiteral("\u201c%1\u201d holds what you typed.").arg(sheet->windowTitle());
            // Ctrl+W is pressed on the sheet itself, so window A stays active for it. The other
            // ways are taken by a user who has moved on to window B.
            if (QString::fromLatin1(way.name) != QStringLiteral("Ctrl+W on the sheet")) {
                windowB->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(windowB));
            }
            const std::vector<QStringList> before = layout();
            // Becomes null when the sheet is destroyed, so the checks below can tell a lost sheet
            // from a kept one without touching a dead object.
            const QPointer<KrelSheetController> kept(sheet);

            QString question;
            if (!way.take) {
                EXPECT_EQ(quitWithCtrlQAnswering(windowB, [&] {
                              QMessageBox* shown = shownLeavingQuestion();
                              if (!shown)
                                  return false;
                              question = shown->text();
                              QTest::keyClick(shown->focusWidget(), Qt::Key_Return); // Cancel, the default
                              return true;
                          }),
                          2)
                    << "the application quit";
            } else {
                way.take(sheet, windowB);
                // For merging and moving tabs nothing is waited for here; those rows are judged by
                // the unchanged sheet and layout below.
                if (way.leaveTitle) {
                    ASSERT_TRUE(waitFor([] { return shownLeavingQuestion() != nullptr; }));
                    QMessageBox* shown = shownLeavingQuestion();
                    question = shown->text();
                    bool offersLeave = false;
                    for (QAbstractButton* button : shown->buttons())
                        offersLeave = offersLeave || button->text() == QString::fromLatin1(way.leaveTitle);
                    EXPECT_TRUE(offersLeave);
                    QTest::keyClick(shown->focusWidget(), Qt::Key_Return); // Cancel, the default
                }
            }
            EXPECT_TRUE(waitFor([] { return !shownLeavingQuestion(); }));
            // `question` stays empty for the ways that do not ask, so its text is compared only
            // where one was expected.
            if (way.leaveTitle) {
                EXPECT_EQ(question, asked);
            }
            // Lets events that the answer or the way itself has posted take effect first, so that
            // a late close or move is seen by the checks that follow.
            QCoreApplication::processEvents();
            ASSERT_TRUE(kept);
            EXPECT_TRUE(kept->isVisible());
            EXPECT_EQ(typedSheet.typed(kept).toStdString(), typed.toStdString());
            // For the merge and the move this is the main check: no tab has changed windows while
            // the sheet was open.
            EXPECT_EQ(layout(), before);
            EXPECT_EQ(manager().session.workspaces[manager().session.activeWorkspaceIndex].name, "Work");

            // Agreed to, Ctrl+W closes the tab with its sheet.
            if (QString::fromLatin1(way.name) == QStringLiteral("Ctrl+W on the sheet")) {
                // The sheet is still there after Cancel, so the same key is pressed on it a second
                // time and this time agreed to.
                way.take(kept, windowB);
                ASSERT_TRUE(waitFor([] { return shownLeavingQuestion() != nullptr; }));
                for (QAbstractButton* button : shownLeavingQuestion()->buttons())
                    if (button->text() == QString::fromLatin1(way.leaveTitle)) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        // The click answers the question, and its buttons may go with it, so the
                        // loop must not look at another one.
                        break;
                    }
                // Window A had one tab, so it disappears with it and the layout is window B alone,
                // {{b, c}}; the null pointer shows that the sheet went too.
                EXPECT_TRUE(waitFor([&] { return !kept && layout() == std::vector<QStringList>{tabPaths(windowB)}; }));
            }
            // Null after the agreed Ctrl+W, where the sheet has already gone with its tab.
            if (kept)
                kept->cancelButton->click(); // a sheet that stays open after Cancel stays until the windows close
            manager().closeAllWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

namespace {

// Matches the whole text and gives null when no button has it.
QAbstractButton* buttonTitled(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

// Only the answer takes the step: the work that ends while the question is open is said to have
// ended, and the question waits; Cancel then keeps everything.
TEST_F(LeavingWhileWorkRunsTest, TheQuestionWaitsForItsAnswerWhenTheWorkEnds)
{
    // `quits` separates Ctrl+Q, which is driven by quitWithCtrlQAnswering() and has no `take`,
    // from the ways that return at once and are then waited for.
    const struct {
        const char* name;
        bool quits;
        std::function<void(MainWindow*)> take;
    } ways[] = {
        {"Ctrl+Q", true, nullptr},
        {"the toolbar's workspaces menu", false, [](MainWindow* window) { chooseWorkspace(window, QStringLiteral("Home")); }},
        {"Ctrl+W", false, [](MainWindow* window) { QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        startInWorkspaces({"Home", "Work"});
        HeldCommitRepo held;
        TestRepo& repo = held.repo;
        const std::string& release = held.release;
        KrelWindowController* tab = openActive(repo);
        ASSERT_TRUE(tab);
        MainWindow* window = tab->mainWindow();
        const std::shared_ptr<Job> commit = startHeldCommit(tab);
        ASSERT_TRUE(commit);
        const std::vector<QStringList> before = layout();

        // The commit lands while the question is open; the question says so and stays.
        QString said;
        // Polled, so it is written to be run many times. It lets the commit go, returns false
        // until the job has finished and the question says so, and only then reads the explanation
        // and presses Return. If the question closed by itself it would find none, keep returning
        // false and make the test fail.
        const auto waitThenCancel = [&] {
            QMessageBox* question = shownLeavingQuestion();
            if (!question)
                return false;
            letGo(release);
            if (commit->status() != Job::Status::finished || question->text() != QStringLiteral("Commit in \u201c%1\u201d has ended.").arg(tab->title()))
                return false;
            said = question->informativeText();
            QTest::keyClick(question->focusWidget(), Qt::Key_Return); // Cancel, the default
            return true;
        };
        // The same callback serves both paths: inside the quit for Ctrl+Q, and under waitFor for
        // the ways that merely open the question.
        if (way.quits) {
            EXPECT_EQ(quitWithCtrlQAnswering(window, waitThenCancel), 2) << "the application quit by itself";
        } else {
            way.take(window);
            EXPECT_TRUE(waitFor(waitThenCancel)) << "the question went by itself";
        }
        // Also fails when the callback did not get as far as reading the text, since `said` is
        // empty then.
        EXPECT_EQ(said, QStringLiteral("Nothing is running any more."));
        EXPECT_TRUE(waitFor([] { return !shownLeavingQuestion(); }));
        // The work has ended and nothing is left to lose, yet the tab and the workspace stay,
        // because Cancel was the answer.
        EXPECT_EQ(layout(), before);
        EXPECT_EQ(manager().session.workspaces[manager().session.activeWorkspaceIndex].name, "Work");
        EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "held\n");
        manager().closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Quitting stops every job of the application: the push of a window closed before is named too,
// and Cancel lets it land.
TEST_F(LeavingWhileWorkRunsTest, QuittingNamesThePushOfAWindowClosedBefore)
{
    TestRepo remote(TestRepo::Kind::Bare);
    TestRepo seed;
    seed.commitFile("a.txt", "one\n", "first");
    seed.git({"push", "-q", remote.path(), "HEAD:refs/heads/main"});
    const TempDir folder;
    runProgram({"git", "clone", "-q", "-b", "main", remote.path(), folder.file("clone")}, folder.path());
    TestRepo clone = TestRepo::at(folder.file("clone"));
    clone.commitFile("b.txt", "two\n", "second");
    const std::string release = folder.path() + "/release";
    const LetGoAtEnd atEnd{release};
    holdTransfers(clone, release);
    TestRepo other;
    other.commitFile("a.txt", "one\n", "first");
    // Two windows are needed: one starts the push and is closed, and the other keeps the
    // application running and is where the quit is asked for.
    KrelWindowController* pushing = open(clone.path());
    ASSERT_TRUE(pushing);
    MainWindow* closed = pushing->mainWindow();
    ASSERT_TRUE(manager().openNewWindow());
    KrelWindowController* staying = open(other.path());
    ASSERT_TRUE(staying);
    ASSERT_NE(staying->mainWindow(), closed);
    closed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(closed));
    chooseRepositoryItem(closed, QStringLiteral("Push"));
    // Held by shared pointer because the window that started the push is closed while it runs; the
    // job's status is read from here afterwards and no longer through `pushing`.
    std::shared_ptr<Job> push;
    ASSERT_TRUE(waitFor([&] {
        const auto running = pushing->jobQueue()->jobLogItems(
            [](const Job& job) { return job.name().startsWith(QStringLiteral("Push")) && job.status() == Job::Status::running; });
        // Assigned on each try, so it holds a job that was running when last looked at, or null.
        push = running.empty() ? nullptr : running.front();
        return push != nullptr;
    }));
    closed->close();
    ASSERT_TRUE(waitFor([] { return shownLeavingQuestion() != nullptr; }));
    QTest::mouseClick(buttonTitled(shownLeavingQuestion(), QStringLiteral("Close Window")), Qt::LeftButton);
    // The close has to be complete before quitting, or the push would still belong to an open
    // window and the test would not cover the case it is for.
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));

    MainWindow* window = staying->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QString asked;
    // The window that quits has no work of its own, so a question can only come from looking at
    // the jobs of the whole application.
    EXPECT_EQ(quitWithCtrlQAnswering(window, [&] {
                  QMessageBox* question = shownLeavingQuestion();
                  if (!question)
                      return false;
                  asked = question->text();
                  QTest::keyClick(question->focusWidget(), Qt::Key_Return); // Cancel, the default
                  return true;
              }),
              2)
        << "the application quit";
    // The tab that pushed is closed and its title can no longer be asked for, so the pattern
    // accepts any non-empty title between the quotes and fixes the rest of the sentence.
    EXPECT_TRUE(asked.contains(QRegularExpression("^Push 'main' in \u201c[^\u201d]+\u201d is still running\\.$"))) << asked.toStdString();

    letGo(release);
    ASSERT_TRUE(waitFor([&] { return push->status() == Job::Status::finished; }, 30000));
    // The same commit at both ends shows that the push went through completely after its window
    // was closed and the quit was cancelled.
    EXPECT_EQ(remote.git({"rev-parse", "main"}), clone.git({"rev-parse", "HEAD"}));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The message a commit was started with outlives a quit that stops the commit: the next start
// shows it again.
TEST_F(LeavingWhileWorkRunsTest, QuittingWhileACommitRunsKeepsItsMessage)
{
    HeldCommitRepo held;
    TestRepo& repo = held.repo;
    const std::string& release = held.release;
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    const QString message = QStringLiteral("Typed for the stopped commit");
    // From the message, where the keys stay: no move of the keys saves it on the way.
    const std::shared_ptr<Job> commit = startHeldCommit(tab, message, CommitBy::ctrlReturn);
    ASSERT_TRUE(commit);

    // Here the question is agreed to with Quit, so the expected result is 0 where the cancelled
    // quits expect 2.
    EXPECT_EQ(quitWithCtrlQAnswering(window, [] {
                  QMessageBox* question = shownLeavingQuestion();
                  if (!question)
                      return false;
                  QTest::mouseClick(buttonTitled(question, QStringLiteral("Quit")), Qt::LeftButton);
                  return true;
              }),
              0);
    // The hook is still held at this point, so the commit has not landed and the message in the
    // file is the draft kept for the next start.
    QFile settings(QString::fromStdString(repo.file(".git/krel-settings")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(settings.readAll()).object().value("draftMessage").toString(), message);

    launch();
    KrelWindowController* again = nullptr;
    ASSERT_TRUE(waitFor([&] { return (again = tabShowing(repo.path())) && again->repositoryController(); }));
    again->repositoryController()->showCommitView(false);
    auto* shown = qobject_cast<CommitController*>(again->repositoryController()->commitView());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(waitFor([&] { return shown->commitMessage() == message; })) << shown->commitMessage().toStdString();

    // In the test the stopped commit still runs in this process: let it end before the windows go.
    letGo(release);
    ASSERT_TRUE(waitFor([&] { return commit->status() == Job::Status::finished; }));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A second way out taken while the question is open brings that question forward instead of
// stacking another on it.
TEST_F(LeavingWhileWorkRunsTest, CtrlQWhileTheCloseQuestionIsOpenAsksNothingMore)
{
    HeldCommitRepo held;
    TestRepo& repo = held.repo;
    const std::string& release = held.release;
    KrelWindowController* tab = openActive(repo);
    ASSERT_TRUE(tab);
    MainWindow* window = tab->mainWindow();
    ASSERT_TRUE(startHeldCommit(tab));
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return shownLeavingQuestion() != nullptr; }));
    // Kept so that the quit can be sent to this very box and Return pressed in it, without another
    // search that might find a second question.
    QMessageBox* closeQuestion = shownLeavingQuestion();

    int shown = 0;
    EXPECT_EQ(quitWithCtrlQAnswering(closeQuestion->focusWidget(), [&] {
                  // Set back on every run of the callback, so the count is that of the last run
                  // and does not add up over several.
                  shown = 0;
                  // Looks at every widget of the application, since a second question could hang
                  // on another parent than the first. Hidden boxes are left out because an
                  // answered one may still exist for a moment.
                  for (QWidget* widget : QApplication::allWidgets())
                      if (widget->objectName() == QStringLiteral("closeRunningTabAlert") && widget->isVisible())
                          ++shown;
                  QTest::keyClick(closeQuestion->focusWidget(), Qt::Key_Return); // Cancel, the default
                  return true;
              }),
              2)
        << "the application quit";
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(waitFor([] { return !shownLeavingQuestion(); }));
    // One Cancel has answered both the close and the quit: the tab is still open and nothing
    // further was asked.
    EXPECT_EQ(layout(), std::vector<QStringList>{{canonical(repo)}});

    letGo(release);
    ASSERT_TRUE(waitFor([&] { return tab->jobQueue()->runningJobCount() == 0; }, 30000));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Tabs do not move while a sheet of another window waits for its answer: Merge All Windows says
// so, and merges once the sheet is answered.
TEST_F(LeavingWhileWorkRunsTest, MergeAllWindowsSaysItWaitsForASheetOfAnotherWindow)
{
    TestRepo a, b;
    for (TestRepo* repo : {&a, &b})
        repo->commitFile("a.txt", "one\n", "first");
    KrelWindowController* tabA = open(a.path());
    ASSERT_TRUE(tabA);
    MainWindow* windowA = tabA->mainWindow();
    ASSERT_TRUE(manager().openNewWindow());
    KrelWindowController* tabB = open(b.path());
    ASSERT_TRUE(tabB);
    MainWindow* windowB = tabB->mainWindow();
    windowA->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowA));
    QTest::keyClick(windowA, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // Create Branch…
    // Nothing is typed into the sheet: being open is enough to hold up the merge, unlike the ways
    // out above that ask about typed input.
    KrelSheetController* sheet = shownSheetOn(windowA);
    ASSERT_TRUE(sheet);
    windowB->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowB));
    const std::vector<QStringList> before = layout();

    windowMenuItem(windowB, QStringLiteral("Merge All Windows"))->trigger();
    QMessageBox* said = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Searched for under window B, where the menu was used, so a notice shown over the window
        // with the sheet would not be found.
        said = windowB->findChild<QMessageBox*>(QStringLiteral("answerFirstAlert"));
        return said && said->isVisible();
    }));
    EXPECT_EQ(said->text(), QStringLiteral("Merge All Windows waits for an answer."));
    EXPECT_EQ(said->informativeText(),
              QStringLiteral("\u201c%1\u201d is open in another window: answer it first.").arg(sheet->windowTitle()));
    EXPECT_EQ(layout(), before);
    // The focus may not have reached the box yet; Return is then sent to the box itself.
    QTest::keyClick(said->focusWidget() ? said->focusWidget() : said, Qt::Key_Return);
    // Waits until the box no longer exists and not just until it is hidden, so the second merge
    // cannot be confused with the first one's notice.
    ASSERT_TRUE(waitFor([&] { return !windowB->findChild<QMessageBox*>(QStringLiteral("answerFirstAlert")); }));

    sheet->cancelButton->click();
    // The merge is refused while the sheet is open, so it must be fully gone before the menu item
    // is used again.
    ASSERT_TRUE(waitFor([] { return !QApplication::activeModalWidget(); }));
    windowMenuItem(windowB, QStringLiteral("Merge All Windows"))->trigger();
    // The same menu item now works: the tabs of both windows share one, which shows that the
    // refusal came from the sheet alone.
    EXPECT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
