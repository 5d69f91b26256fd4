/*
 * Drives push, pull, fetch and fast-forward against local bare repositories and judges them by the
 * refs, configuration, files and stashes that git reports. Most tests open a clone in a tab, start
 * a command, poll until git shows the effect and then wait for the jobs, since a ref can move
 * before its job has ended. One group holds a push back in the server's hook to examine the
 * questions asked on closing and quitting. The last tests run the same commands on a document host
 * without a window.
 */
#include "CommandsTestSupport.h"
#include "ui/GivenServices.h"
#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/Branch/Merge/FastForwardPull.h"
#include "Commands/Branch/UpdateTrackingReference.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/Pull.h"
#include "Commands/Remote/Push/Push.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Jobs/JobQueue.h"
#include "QuickLaunch/CommandTextField.h"
#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchListModel.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/PopupMenus.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

class DirectRemoteCommandsTest : public CommandsTest {
protected:
    void TearDown() override
    {
        // Both preferences sit in the standard defaults that the tests share, so a value left on
        // would change how later pulls and fetches behave. Resetting them here also covers a test
        // that stopped at a failed assertion, because TearDown still runs then.
        UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, false);
        UserDefaults::standard().set(PreferenceKey::fetchSheetFetchAllRemotes, false);
        CommandsTest::TearDown();
    }

    // A clone's tab whose push of a new commit the server holds back in its hook.
    struct HeldPush {
        Remote remote;
        TempDir folder;
        // Members are initialised in the order they are declared, so the remote and the folder
        // must stand above the clone that is made from them.
        TestRepo repo = cloneWithOrigin(remote, folder);
        // The guarded pointer turns null when the tab is deleted, which is how the tests see that
        // it closed. The job is held by a shared pointer, so its status can still be read after
        // the tab has gone.
        QPointer<KrelWindowController> tab;
        std::shared_ptr<Job> push;
    };

    // Whether the push started; the server's hook runs `hook`.
    bool startHeldPush(HeldPush& held, const std::string& hook = "sleep 30\n")
    {
        // Without a commit that the remote lacks, the push would update no ref and the server
        // would not run its hook.
        held.repo.commitFile("b.txt", "two\n", "second");
        // git runs pre-receive before it updates any ref, so the remote's main stays where it was
        // while the hook waits. A non-zero exit of the hook refuses the whole push.
        const std::string hookFile = held.remote.bare.path() + "/hooks/pre-receive";
        writeFile(hookFile, "#!/bin/sh\n" + hook);
        // git ignores a hook that is not executable.
        std::filesystem::permissions(hookFile, std::filesystem::perms::owner_all);
        RepositoryController* controller = openTab(held.repo);
        if (!controller || !Push::runPushJob(CommandSupport::hostOf(controller)))
            return false;
        held.tab = tabOf(controller);
        // A job that is merely running does not end the wait; its output must also mention the
        // push, so that callers get a job that has begun to report. The pointer is rewritten at
        // each poll and is null while nothing runs.
        waitFor([&] {
            const auto running =
                held.tab->jobQueue()->jobLogItems([](const Job& job) { return job.status() == Job::Status::running; });
            held.push = running.empty() ? nullptr : running.front();
            return held.push && held.push->monitor()->output().contains("push");
        });
        return held.push != nullptr;
    }

    // Close Tab from the window's menu, and the question it raises once shown.
    static QPointer<QMessageBox> pressCloseTab(KrelWindowController* tab)
    {
        for (QAction* item : tab->mainWindow()->findChildren<QAction*>())
            if (item->text() == "Close Tab")
                item->trigger();
        QPointer<QMessageBox> alert;
        waitFor([&] { return (alert = tab->findChild<QMessageBox*>("closeRunningTabAlert")) && alert->isVisible(); });
        // A test can ask to close the same tab twice. With the name cleared, the second search
        // cannot return the first alert while that one still waits to be deleted.
        if (alert)
            alert->setObjectName({});
        return alert;
    }

    // Click on the toolbar's Push: the sheet, once loaded, with the remote and target it proposes.
    PushWindowController* openToolbarPushSheet(RepositoryController* controller)
    {
        auto* button = tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showPushSheet"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* sheet = shownSheet<PushWindowController>(controller);
        // shownSheet hands back its pointer even when its own wait ran out, so loading is checked
        // again here before a test reads the sheet's fields.
        return sheet && waitFor([&] { return sheet->isLoaded(); }) ? sheet : nullptr;
    }

    // Push from the sheet and wait for the push to end without an error.
    void submitPushSheet(RepositoryController* controller, PushWindowController* sheet)
    {
        // The sheet may be hidden or deleted once it is submitted; the guarded pointer lets the
        // wait below accept either.
        const QPointer<PushWindowController> shown(sheet);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    }
};

QToolButton* toolbarPush(MainWindow* window)
{
    auto* button = window->toolbar()->findChild<QToolButton*>(QStringLiteral("showPushSheet"));
    // A disabled button counts as missing, so the callers' assertion fails at once instead of a
    // click being ignored and a later wait running out.
    return button && button->isEnabled() ? button : nullptr;
}

// The ways a user takes the push without its sheet, each from the window.
void shiftClickToolbarPush(MainWindow* window)
{
    QToolButton* button = toolbarPush(window);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
}

void rightClickToolbarPush(MainWindow* window)
{
    QToolButton* button = toolbarPush(window);
    ASSERT_TRUE(button);
    const QPoint at = button->rect().center();
    ASSERT_TRUE(chooseFromPopup([&] {
        // A simulated mouse click sends only press and release, not the context menu event that
        // the platform adds for a right click. The event is therefore built by hand, with the same
        // point in button and in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
    }, QStringLiteral("Push")));
}

// The Repository menu shows the push without its sheet beside Push…, with its key.
void chooseMenuPush(MainWindow* window)
{
    auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(onPopup([&] { menu->popup(QPoint(0, 0)); }, [](QMenu* shown) {
        QStringList titles;
        for (const QAction* item : shown->actions())
            if (item->isVisible() && !item->isSeparator())
                titles << item->text();
        // Only visible items that are not separators are collected, and only the first eight are
        // compared, so entries further down can change without breaking this test.
        EXPECT_EQ(titles.mid(0, 8), (QStringList{"Fetch…", "Fetch", "Pull…", "Pull", "Push…", "Push", "Stash…", "Stash"}));
        QAction* push = shownItem(shown, QStringLiteral("Push"));
        // An open popup holds mouse and keyboard, so it is closed before the failure path leaves.
        // A plain assertion would return with the menu still up.
        if (!push || !push->isEnabled()) {
            ADD_FAILURE() << "no enabled Push item";
            shown->close();
            return;
        }
        EXPECT_EQ(push->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_P));
        // Menu items are not widgets of their own, so the click goes to the menu, at the centre of
        // the item's rectangle.
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(push).center());
    }));
}

void pressPushKey(MainWindow* window)
{
    // The same combination that chooseMenuPush expects as the menu item's shortcut, sent to the
    // window without opening a menu.
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
}

void quickLaunchPush(MainWindow* window)
{
    giveQuickLaunch();
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QuickLaunchWindowController* palette = QuickLaunch::current();
    ASSERT_TRUE(palette);
    QLineEdit* query = palette->commandTextField()->queryTextField();
    QTest::keyClicks(query, QStringLiteral("push"));
    // The title is read from the model at each call, because typing and the arrow keys change both
    // the list and the selection. An empty string means that no row is selected.
    const auto selectedTitle = [palette] {
        const CommandProviderItem* item = palette->model()->item(palette->selectedRow());
        return item ? item->title : QString();
    };
    // Both forms are offered; the one without the sheet is chosen with the arrow keys.
    ASSERT_TRUE(waitFor([&] { return selectedTitle().startsWith(QStringLiteral("Push")); }));
    // With "Push…" selected and "Push" right below it, one step is enough; with "Push" already
    // selected, none is taken. The limit of two keeps the loop finite when the item is absent, and
    // the assertion after it then reports the title reached.
    for (int step = 0; step < 2 && selectedTitle() != QStringLiteral("Push"); ++step)
        QTest::keyClick(query, Qt::Key_Down);
    ASSERT_EQ(selectedTitle(), QStringLiteral("Push"));
    QTest::keyClick(query, Qt::Key_Return);
}

TEST_F(DirectRemoteCommandsTest, EveryWayToPushWithoutTheSheetPushesToTheUpstreamsRemote)
{
    const struct {
        const char* way;
        void (*take)(MainWindow*);
    } ways[] = {{"menu item", &chooseMenuPush},
                {"toolbar Shift-click", &shiftClickToolbarPush},
                {"toolbar right-click", &rightClickToolbarPush},
                {"key", &pressPushKey},
                {"quick launch", &quickLaunchPush}};
    // Each way gets its own remote and clone, so a push made by an earlier way cannot satisfy the
    // check of a later one.
    for (const auto& [way, take] : ways) {
        SCOPED_TRACE(way);
        Remote remote;
        TempDir folder;
        TestRepo repo = cloneWithOrigin(remote, folder);
        const std::string head = repo.commitFile("b.txt", "two\n", "second");
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        // The default outcome is cancel: a way that opened the push sheet would have it recorded
        // and dismissed, and the remote would not move.
        recordSheets();
        // A failed assertion inside a helper returns only from that helper; this wrapper makes it
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(take(tabOf(controller)->mainWindow()));
        ASSERT_TRUE(waitFor([&] { return trimmed(remote.bare.git({"rev-parse", "refs/heads/main"})) == head; }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0);
        EXPECT_TRUE(openedSheets.isEmpty());
    }
}

// Nothing on the segments shows the Shift-click: their tooltips name it, with both keys.
TEST_F(DirectRemoteCommandsTest, TheToolbarSegmentsTellTheirShiftClickAndKeys)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QToolBar* toolbar = tabOf(controller)->mainWindow()->toolbar();
    const std::pair<const char*, const char*> segments[] = {
        {"showFetchSheet", "Fetch… (Ctrl+Shift+F)\nShift+Click: Fetch (Ctrl+Alt+Shift+F)"},
        {"showPullSheet", "Pull… (Ctrl+Shift+L)\nShift+Click: Pull (Ctrl+Alt+Shift+L)"},
        {"showPushSheet", "Push… (Ctrl+Shift+P)\nShift+Click: Push (Ctrl+Alt+Shift+P)"},
    };
    for (const auto& [name, tip] : segments) {
        auto* segment = toolbar->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(segment) << name;
        // The tips contain an ellipsis, which Latin-1 does not have, so they are decoded as UTF-8;
        // the object names are plain ASCII.
        EXPECT_EQ(segment->toolTip(), QString::fromUtf8(tip));
    }
}

// Closing a tab while its push runs asks first, Cancel being the default: the push would go on
// with nothing left to show how it ends.
TEST_F(DirectRemoteCommandsTest, ClosingATabWhileItsPushRunsAsksFirst)
{
    HeldPush held;
    ASSERT_TRUE(startHeldPush(held));
    QPointer<KrelWindowController>& tab = held.tab;
    const std::shared_ptr<Job> push = held.push;
    MainWindow* window = tab->mainWindow();

    QPointer<QMessageBox> alert = pressCloseTab(tab);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains("is still running")) << alert->text().toStdString();
    // The key goes to whichever widget has the focus, so Return shows what the alert does by
    // default, without the test picking a button.
    QTest::keyClick(alert->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    ASSERT_TRUE(tab);
    EXPECT_TRUE(window->tabWindows().contains(tab.data()));

    alert = pressCloseTab(tab);
    ASSERT_TRUE(alert);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Close Tab")
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !tab; }));
    // The tab is gone but the hook may sleep for up to 30 seconds. The push is cancelled and
    // awaited so that it does not outlive the repositories, which are removed when held goes out
    // of scope.
    push->monitor()->cancel();
    EXPECT_TRUE(waitFor([&] { return push->status() == Job::Status::finished; }));
}

// The question follows the work, and only its answer closes: once the push it names has ended it
// says so and waits; Close Tab then closes.
TEST_F(DirectRemoteCommandsTest, TheCloseQuestionSaysTheWorkItNamesHasEndedAndWaits)
{
    HeldPush held;
    ASSERT_TRUE(startHeldPush(held));
    QPointer<KrelWindowController>& tab = held.tab;
    const std::shared_ptr<Job> push = held.push;
    QPointer<QMessageBox> alert = pressCloseTab(tab);
    ASSERT_TRUE(alert);
    // Cancelling ends the held push while the question is still open, which is the change the
    // alert has to follow.
    push->monitor()->cancel();
    ASSERT_TRUE(waitFor([&] { return push->status() == Job::Status::finished; }));
    // Stopped by the user, it ended; it did not run on.
    ASSERT_TRUE(waitFor([&] { return alert && alert->text().startsWith(push->name()) && !alert->text().contains("still running"); }))
        << (alert ? alert->text().toStdString() : "no question");
    // The end of the push must neither dismiss the question nor close the tab; both happen only
    // through the button pressed next.
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(tab);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Close Tab")
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !tab; }));
}

// A push the server refused while the quit question waited quit the application with it: the
// failure went unseen. The question says it failed and waits; the user stays with the error.
TEST_F(DirectRemoteCommandsTest, APushThatFailsWhileTheQuitQuestionWaitsKeepsTheApplicationWithItsError)
{
    HeldPush held;
    const TempDir marks;
    const std::string release = marks.path() + "/release";
    // The hook looks for the marker file every 0.1 seconds and fails once it exists, so the test
    // decides when the push is refused. What the hook writes to its error stream is sent back to
    // the pushing side, where the error sheet is expected to show it.
    ASSERT_TRUE(startHeldPush(held, "while [ ! -e '" + release + "' ]; do sleep 0.1; done\necho 'no pushes today' >&2\nexit 1\n"));
    const std::string remoteMain = held.remote.bare.git({"rev-parse", "main"});
    RepositoryController* controller = held.tab->repositoryController();
    QPointer<QMessageBox> alert;
    // The callback works in two phases and returns false until it has answered. While the marker
    // file is missing, it waits for the question, remembers it and creates the file, which lets
    // the hook fail. From then on it waits for the text to say that the push failed and for an
    // error sheet to appear, and only then presses Escape.
    const int quit = quitWithCtrlQAnswering(held.tab->mainWindow(), [&] {
        if (!std::filesystem::exists(release)) {
            auto* shown = held.tab->findChild<QMessageBox*>("closeRunningTabAlert");
            if (shown && shown->isVisible()) {
                alert = shown;
                writeFile(release, "");
            }
            return false;
        }
        if (!alert || alert->text() != QStringLiteral("%1 in \u201c%2\u201d failed.").arg(held.push->name(), held.tab->title()) || errorSheetCount(controller) == 0)
            return false;
        // An alert without a focused child gets the key itself.
        QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert.data(), Qt::Key_Escape); // Cancel
        return true;
    });
    // Zero stands for an application that quit; 2 is the value expected when the question was
    // answered and the application stayed.
    EXPECT_EQ(quit, 2) << (quit == 0 ? "the application quit" : "no error shown");
    ASSERT_TRUE(held.tab);
    EXPECT_TRUE(lastErrorText(controller).contains("no pushes today")) << lastErrorText(controller).toStdString();
    EXPECT_EQ(held.remote.bare.git({"rev-parse", "main"}), remoteMain);
}

// Quitting, or closing the window, while a push runs asks as closing the tab does, naming the push,
// Cancel being the default: quitting would kill the push, closing would leave it unseen.
TEST_F(DirectRemoteCommandsTest, QuittingOrClosingTheWindowWhileAPushRunsAsksFirst)
{
    HeldPush held;
    ASSERT_TRUE(startHeldPush(held));
    QPointer<KrelWindowController>& tab = held.tab;
    const std::shared_ptr<Job> push = held.push;
    QPointer<MainWindow> window = tab->mainWindow();
    // The alert is looked up afresh at each call, since each round of the test raises a new one. A
    // deleted tab and a hidden alert both give null.
    const auto shownAlert = [&] {
        auto* alert = tab ? tab->findChild<QMessageBox*>("closeRunningTabAlert") : nullptr;
        return alert && alert->isVisible() ? alert : nullptr;
    };
    // Returns false until the question is visible, so it can be polled. Once it is, the text is
    // checked, the name is cleared so that the next lookup finds the next question, and the key
    // goes to the focused button.
    const auto answerWith = [&](Qt::Key key) {
        QMessageBox* alert = shownAlert();
        if (!alert)
            return false;
        EXPECT_EQ(alert->text(), QStringLiteral("%1 in \u201c%2\u201d is still running.").arg(push->name(), tab->title()));
        alert->setObjectName({});
        QTest::keyClick(alert->focusWidget(), key);
        return true;
    };

    // Ctrl+Q: Return and Escape answer Cancel, and nothing quits.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // All rounds use the same push, so each can raise the question only while the hook is
        // still sleeping.
        EXPECT_EQ(quitWithCtrlQAnswering(window, [&] { return answerWith(key); }), 2) << "the application quit";
        ASSERT_TRUE(window && window->isVisible());
        EXPECT_EQ(push->status(), Job::Status::running);
    }

    // Closing the window: Space answers Cancel, then Close Window closes it and the push goes on.
    window->close();
    ASSERT_TRUE(waitFor([&] { return answerWith(Qt::Key_Space); }));
    ASSERT_TRUE(waitFor([&] { return !shownAlert(); }));
    EXPECT_TRUE(window && window->isVisible());
    window->close();
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    for (QAbstractButton* button : shownAlert()->buttons())
        if (button->text() == "Close Window")
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !window || !window->isVisible(); }));
    // The status is read through the test's own shared pointer, because the tab and its queue may
    // have gone with the window.
    EXPECT_EQ(push->status(), Job::Status::running);
    push->monitor()->cancel();
    EXPECT_TRUE(waitFor([&] { return push->status() == Job::Status::finished; }));
}

TEST_F(DirectRemoteCommandsTest, PushWithoutUpstreamSetsItWithOneRemoteAndAsksWithTwo)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // The new branch has no upstream, and origin is the only remote, so the push has just one
    // place to go.
    repo.git({"checkout", "-q", "-b", "topic"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    recordSheets();
    ASSERT_TRUE(Push::runPushJob(CommandSupport::hostOf(controller)));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(trimmed(repo.git({"config", "branch.topic.merge"})), "refs/heads/topic");
    EXPECT_EQ(trimmed(repo.git({"config", "branch.topic.remote"})), "origin");

    TestRepo second(TestRepo::Kind::Bare);
    repo.git({"remote", "add", "second", second.path()});
    repo.git({"checkout", "-q", "-b", "another"});
    // The second remote and the new branch were made by git behind the tab's back; the document
    // must reread them before the push can see that there are two candidates.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    // With two remotes and no upstream the target is ambiguous, so the direct push reports that it
    // did not start. Push::execute then opens the sheet, where the user can choose.
    EXPECT_FALSE(Push::runPushJob(CommandSupport::hostOf(controller)));
    Push::execute(CommandSupport::hostOf(controller));
    // The list covers the whole test, so a single entry also shows that the first push and the
    // refused one opened no sheet.
    EXPECT_EQ(openedSheets, QStringList{"pushWindow"});
}

// A branch that fetches from origin and pushes to a fork, as git configures it: the push sheet
// proposes the fork and the branch's own name there, and the push without the sheet goes there too.
TEST_F(DirectRemoteCommandsTest, PushGoesToTheConfiguredPushRemoteWithAndWithoutItsSheet)
{
    // The first key applies to one branch, the second to the whole repository; git honours both,
    // so the full scenario runs once for each.
    for (const char* key : {"branch.feature.pushRemote", "remote.pushDefault"}) {
        SCOPED_TRACE(key);
        Remote remote;
        TempDir folder;
        TestRepo repo = cloneWithOrigin(remote, folder);
        TestRepo fork(TestRepo::Kind::Bare);
        repo.git({"remote", "add", "fork", fork.path()});
        // The local branch is called feature but tracks main, so the names proposed for the two
        // remotes differ and a mix-up would show.
        repo.git({"checkout", "-q", "-b", "feature", "--track", "origin/main"});
        repo.git({"config", key, "fork"});
        const std::string originMain = trimmed(remote.bare.git({"rev-parse", "refs/heads/main"}));
        const std::string first = repo.commitFile("f.txt", "1\n", "feature work");
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        MainWindow* window = tabOf(controller)->mainWindow();

        PushWindowController* sheet = openToolbarPushSheet(controller);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "fork");
        // The fork is still empty, so the branch is proposed as new. Taking over the upstream's
        // name would have given fork/main instead.
        EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(), "new (fork/feature)");
        ASSERT_NO_FATAL_FAILURE(submitPushSheet(controller, sheet));
        EXPECT_EQ(trimmed(fork.git({"rev-parse", "refs/heads/feature"})), first);

        // The second round needs a new commit, as the fork already has the first one; its branch
        // must now move from first to second.
        const std::string second = repo.commitFile("f.txt", "2\n", "more feature work");
        controller->refreshAll();
        ASSERT_TRUE(waitForRefresh(controller));
        ASSERT_NO_FATAL_FAILURE(shiftClickToolbarPush(window));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        EXPECT_EQ(trimmed(fork.git({"rev-parse", "refs/heads/feature"})), second);
        // A single ref on the fork shows that nothing was pushed there under the upstream's name.
        EXPECT_EQ(fork.lines({"for-each-ref", "--format=%(refname)"}), std::vector<std::string>{"refs/heads/feature"});
        EXPECT_EQ(trimmed(remote.bare.git({"rev-parse", "refs/heads/main"})), originMain);
        // Pushing to the fork must leave the upstream alone, or later pulls would come from the
        // wrong remote.
        EXPECT_EQ(trimmed(repo.git({"rev-parse", "--abbrev-ref", "feature@{upstream}"})), "origin/main");
    }
}

// A push remote that is the upstream's own remote makes no triangle: the sheet proposes the
// upstream's name, even once the upstream is gone from the remote.
TEST_F(DirectRemoteCommandsTest, APushRemoteThatIsTheUpstreamsRemoteKeepsTheUpstreamsName)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // The refspec creates topic on origin from the local main, without a local branch of that
    // name.
    repo.git({"push", "-q", "origin", "main:topic"});
    repo.git({"fetch", "-q", "origin"});
    repo.git({"checkout", "-q", "-b", "feature", "--track", "origin/topic"});
    repo.git({"config", "remote.pushDefault", "origin"});
    // The branch is deleted on the server and then pruned in the clone. The remote-tracking ref
    // disappears, but the configuration of feature still names topic as its upstream.
    remote.bare.git({"branch", "-D", "topic"});
    repo.git({"fetch", "-q", "--prune", "origin"});
    const std::string work = repo.commitFile("f.txt", "1\n", "feature work");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    PushWindowController* sheet = openToolbarPushSheet(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->remotesPopUpButton->currentText(), "origin");
    // The name comes from the configured upstream: origin/topic, not origin/feature. It is marked
    // new because the remote no longer has it.
    EXPECT_EQ(sheet->remoteBranchesPopUpButton->currentText(), "new (origin/topic)");
    ASSERT_NO_FATAL_FAILURE(submitPushSheet(controller, sheet));
    EXPECT_EQ(trimmed(remote.bare.git({"rev-parse", "refs/heads/topic"})), work);
    // An empty list shows that the commit did not also arrive under the local branch's own name.
    EXPECT_EQ(remote.bare.lines({"for-each-ref", "--format=%(refname)", "refs/heads/feature"}), std::vector<std::string>{});
}

TEST_F(DirectRemoteCommandsTest, PullBringsTheAutostashBackAndKeepsOlderStashes)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // Someone else moves the remote on.
    repo.commitFile("b.txt", "two\n", "second");
    repo.git({"push", "-q", "origin", "main"});
    const std::string remoteHead = repo.revParse("HEAD");
    // The clone pushes the commit itself and then steps back, which leaves it one commit behind
    // origin as if another person had pushed.
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    repo.write("c.txt", "older\n");
    repo.git({"add", "c.txt"});
    repo.stash("older work");
    // The hashes are kept, not just the number of stashes, so that popping the older entry and
    // leaving the automatic one would be noticed.
    const auto stashesBefore = repo.lines({"stash", "list", "--format=%H"});
    // The incoming commit only adds b.txt, so this change can be put back without a conflict.
    repo.write("a.txt", "local change\n");
    UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, true);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    recordSheets();

    Pull::execute(CommandSupport::hostOf(controller), nullptr, true);
    // A quick pull may be over before the first poll sees its job, so a moved HEAD is accepted
    // too. Waiting for the jobs afterwards matters because the local change is put back only after
    // HEAD has moved.
    ASSERT_TRUE(waitFor([&] { return controller->document()->jobQueue()->runningJob(QStringLiteral("Pull 'origin/main'")) != nullptr
                                     || repo.revParse("HEAD") == remoteHead; }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.revParse("HEAD"), remoteHead);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "local change\n");
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%H"}), stashesBefore);
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// git holds the stash of a pull that stops on a conflict until the merge is committed, and then
// gives the local changes back; nothing is left behind on the stash list.
TEST_F(DirectRemoteCommandsTest, FailedPullGivesTheLocalChangesBackWithTheMergeCommit)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    repo.commitFile("a.txt", "theirs\n", "theirs");
    repo.git({"push", "-q", "origin", "main"});
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    // Both sides change the same line of a.txt from the same parent, so the merge is bound to stop
    // on a conflict.
    repo.commitFile("a.txt", "ours\n", "ours");
    repo.write("b.txt", "uncommitted\n");
    // A stash leaves untracked files alone by default, so b.txt must be staged to be taken up by
    // it.
    repo.git({"add", "b.txt"});
    UserDefaults::standard().set(PreferenceKey::pullSheetStashAndReapply, true);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    Pull::execute(CommandSupport::hostOf(controller), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    ASSERT_TRUE(waitForJobs(controller));
    // The file is absent because its only copy is in the stash that git holds for the unfinished
    // merge.
    EXPECT_FALSE(std::filesystem::exists(repo.file("b.txt")));
    repo.write("a.txt", "resolved\n");
    repo.git({"add", "a.txt"});
    repo.git({"commit", "-q", "--no-edit"});
    EXPECT_EQ(fileBytes(repo.file("b.txt")), "uncommitted\n");
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
}

TEST_F(DirectRemoteCommandsTest, PullOfAChosenBranchPullsThatBranch)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    repo.git({"checkout", "-q", "-b", "feature"});
    // The commit sits directly on main, so pulling feature into main fast-forwards to exactly this
    // id. Main's own upstream has not moved, and pulling that one instead would leave HEAD where
    // it was.
    const std::string featureHead = repo.commitFile("f.txt", "feature\n", "feature");
    repo.git({"push", "-q", "origin", "feature"});
    repo.git({"checkout", "-q", "main"});
    // The local branch is deleted by force because main does not contain its commit. The
    // remote-tracking ref stays, and it is the one chosen below.
    repo.git({"branch", "-q", "-D", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    RemoteBranchPtr chosen;
    for (const RemoteBranchPtr& branch : controller->document()->repositoryData()->references->remoteBranches()) {
        if (branch->name() == u"origin/feature")
            chosen = branch;
    }
    ASSERT_TRUE(chosen);
    Pull::execute(CommandSupport::hostOf(controller), chosen, true);
    ASSERT_TRUE(waitFor([&] { return repo.revParse("HEAD") == featureHead; }));
    ASSERT_TRUE(waitForJobs(controller));
}

TEST_F(DirectRemoteCommandsTest, FetchPrefersOriginOrFetchesAll)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    TestRepo upstream(TestRepo::Kind::Bare);
    // Pushing to a path instead of a named remote creates no remote-tracking ref, so from-upstream
    // can appear under refs/remotes only through a fetch.
    repo.git({"push", "-q", upstream.path(), "main:from-upstream"});
    repo.git({"remote", "add", "upstream", upstream.path()});
    repo.git({"push", "-q", "origin", "main:from-origin"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    Fetch::execute(CommandSupport::hostOf(controller), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/origin/from-origin"}).exitCode == 0; }));
    ASSERT_TRUE(waitForJobs(controller));
    // The jobs have ended by now, so a missing ref means that upstream was not fetched, not that
    // the fetch is still on its way.
    EXPECT_NE(repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/upstream/from-upstream"}).exitCode, 0);

    UserDefaults::standard().set(PreferenceKey::fetchSheetFetchAllRemotes, true);
    Fetch::execute(CommandSupport::hostOf(controller), nullptr, true);
    ASSERT_TRUE(waitFor([&] {
        return repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/upstream/from-upstream"}).exitCode == 0;
    }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0);
}

TEST_F(DirectRemoteCommandsTest, FetchInAWorktreeReadsTheMainConfiguration)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    const std::string worktreePath = folder.file("wt");
    repo.addWorktree(worktreePath, "side");
    // A linked worktree has its own HEAD and index but shares refs and configuration with the main
    // repository. The tab works on the worktree, while the ref can be looked up through repo.
    TestRepo worktree = TestRepo::at(worktreePath);
    repo.git({"push", "-q", "origin", "main:fresh"});
    RepositoryController* controller = openTab(worktree);
    ASSERT_TRUE(controller);
    recordSheets();
    Fetch::execute(CommandSupport::hostOf(controller), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/origin/fresh"}).exitCode == 0; }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(openedSheets.isEmpty());
}

TEST_F(DirectRemoteCommandsTest, FastForwardMovesOnlyForward)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // The second branch tracks the same upstream and stays at the old commit, so after the reset
    // both branches are one commit behind.
    repo.git({"branch", "-q", "--track", "second", "origin/main"});
    repo.commitFile("b.txt", "two\n", "second");
    repo.git({"push", "-q", "origin", "main"});
    const std::string remoteHead = repo.revParse("HEAD");
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    // Main is checked out, so its files have to move with it; the other branch is not, and only
    // its ref moves.
    for (const char* name : {"main", "second"}) {
        SCOPED_TRACE(name);
        FastForward::execute(CommandSupport::hostOf(controller),
                             referenceNamed<LocalBranch>(controller, "refs/heads/" + QString::fromLatin1(name)));
        ASSERT_TRUE(waitFor([&] { return repo.revParse(name) == remoteHead; }));
        ASSERT_TRUE(waitForJobs(controller));
    }
    // The file came with the fast-forwarded commit, so its presence shows that the working tree
    // followed main and not just the ref.
    EXPECT_EQ(fileBytes(repo.file("b.txt")), "two\n");

    // Asking the remote first: a branch that is not checked out is fetched into.
    repo.git({"branch", "-q", "-f", "second", "HEAD~1"});
    remote.bare.git({"update-ref", "refs/heads/main", remoteHead});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    FastForwardPull::execute(CommandSupport::hostOf(controller), referenceNamed<LocalBranch>(controller, "refs/heads/second"));
    EXPECT_TRUE(controller->document()->jobQueue()->runningJob(QStringLiteral("Pull origin/main into second")));
    ASSERT_TRUE(waitFor([&] { return repo.revParse("second") == remoteHead; }));
    ASSERT_TRUE(waitForJobs(controller));

    // A branch with commits its upstream lacks is refused and keeps them.
    repo.git({"checkout", "-q", "-b", "diverged", "--track", "origin/main"});
    // Dropping the upstream's last commit and adding another leaves the branch one ahead and one
    // behind, so no fast-forward is possible.
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    const std::string own = repo.commitFile("c.txt", "own\n", "own");
    repo.git({"checkout", "-q", "main"});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    FastForward::execute(CommandSupport::hostOf(controller),
                         referenceNamed<LocalBranch>(controller, QStringLiteral("refs/heads/diverged")));
    // The count covers the whole tab, so exactly one also tells that the earlier fast-forwards
    // left no error sheet.
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(repo.revParse("diverged"), own);
    EXPECT_TRUE(lastErrorText(controller).contains(QStringLiteral("diverged"))) << lastErrorText(controller).toStdString();
}

// A bare "origin" holding one commit on main, and a clone of it that the commands work in.
struct OriginAndClone {
    TempDir folder;
    TestRepo bare{TestRepo::Kind::Bare};
    // The initialiser calls makeClone, which uses the folder and the bare repository, so both must
    // be declared above this member.
    TestRepo clone = makeClone();

    TestRepo makeClone()
    {
        // The seed repository exists only to give the bare one its first commit; it is removed
        // when the function returns.
        TestRepo seed;
        seed.commitFile("a.txt", "one\n", "first");
        seed.git({"branch", "-M", "main"});
        seed.git({"push", "-q", bare.path(), "main"});
        runProgram({"git", "clone", "-q", "-b", "main", bare.path(), folder.file("clone")}, folder.path());
        return TestRepo::at(folder.file("clone"));
    }

    // What someone else pushed to origin's main: its id.
    std::string pushFromElsewhere()
    {
        // The clone always goes to the same subfolder, so this can be called once for each object:
        // git refuses to clone into a folder that is not empty.
        runProgram({"git", "clone", "-q", bare.path(), folder.file("other")}, folder.path());
        TestRepo other = TestRepo::at(folder.file("other"));
        const std::string pushed = other.commitFile("b.txt", "two\n", "second");
        other.git({"push", "-q", "origin", "main"});
        return pushed;
    }
};

// Fetch and pull at once need the tab's document and job queue, not a window.
TEST(RemoteWithoutWindowTest, FetchAndPullAtOnceRunOnTheDocumentAlone)
{
    OriginAndClone repos;
    const std::string pushed = repos.pushFromElsewhere();
    DocumentSheetHost host(QString::fromStdString(repos.clone.path()));

    Fetch::execute(host, nullptr, true);
    ASSERT_TRUE(waitFor([&] { return repos.clone.revParse("origin/main") == pushed; }));
    ASSERT_TRUE(host.waitForJobs());
    // A fetch moves origin/main but not the checked-out branch. That HEAD still differs here also
    // ensures that the pull below has something to do.
    EXPECT_NE(repos.clone.revParse("HEAD"), pushed);

    Pull::execute(host, nullptr, true);
    ASSERT_TRUE(waitFor([&] { return repos.clone.revParse("HEAD") == pushed; }));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_TRUE(host.errors.empty());
}

// Without an upstream and with one remote, the push at once goes there and sets the upstream.
TEST(RemoteWithoutWindowTest, PushAtOnceSetsTheUpstreamThatWasRemoved)
{
    OriginAndClone repos;
    DocumentSheetHost host(QString::fromStdString(repos.clone.path()));
    // A refresh can replace the repository data, so the branch is read from the document at each
    // call; a pointer kept from before would go on showing the old upstream.
    const auto activeBranch = [&] { return host.repositoryDocument()->repositoryData()->references->activeBranch(); };
    ASSERT_TRUE(activeBranch() && activeBranch()->upstreamFullReference());

    // A null upstream removes the tracking configuration.
    UpdateTrackingReference::execute(host, activeBranch(), nullptr);
    // The wait is on the document and not on git's configuration, so that the push below starts
    // from a document that knows the upstream is gone.
    ASSERT_TRUE(waitFor([&] { return activeBranch() && !activeBranch()->upstreamFullReference(); }));
    // git config exits with an error for a key that is not set, so the tolerant call is used and
    // only its output is checked.
    EXPECT_TRUE(repos.clone.tryGit({"config", "branch.main.merge"}).out.empty());
    const std::string local = repos.clone.commitFile("c.txt", "three\n", "third");

    ASSERT_TRUE(Push::runPushJob(host));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(repos.bare.revParse("main"), local);
    // The output is compared untrimmed, hence the newline at the end of the expected text.
    EXPECT_EQ(repos.clone.git({"config", "branch.main.merge"}), "refs/heads/main\n");
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
} // namespace krel::test
