/*
 * Opens a repository tab, changes the repository through git behind its back, and checks what a
 * refresh brings to the document, in which order, and what the user sees of it: error sheets, the
 * dirty dot, the spinner. Refreshes run as jobs, so a test asks for one and then waits, mostly
 * with waitForRefresh, before it reads a result. Tests about order or cancelling open the tab with
 * openTrackedTab, which appends "data" or "status" to a shared list as the document signals each
 * delivery. Those connections are cut before the base class tears down.
 */
#include "TabTestSupport.h"
#include "Commands/CommandSupport.h"
#include "ui/ChosenGit.h"

#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/ApplyStashController.h"

#include "Sheets/ErrorWindowController.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Jobs/JobMonitor.h"
#include "Window/MainWindow.h"
#include "Preferences/GeneralPreferencesController.h"
#include "Preferences/PreferencesWindowController.h"
#include "Widgets/Views/BusyIndicator.h"
#include "GitValues/RevisionStorage.h"
#include "platform/UserDefaults.h"
#include "Widgets/Labels/ColorLabelView.h"

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>

namespace krel::test {
namespace {

class RepositoryRefreshTest : public TabTest {
protected:
    // Runs before each test body, so HEAD exists and a.txt is tracked: a later write to a.txt is a
    // modification and not an untracked file.
    RepositoryRefreshTest() { repo.commitFile("a.txt", "one\n", "first"); }

    TestRepo repo;
    // Stays empty in tests that use openTab. Tests clear it between steps, so that each comparison
    // covers a single refresh.
    QStringList deliveries;

    // The repository's tab, once open, with its deliveries written down.
    RepositoryController* openTrackedTab()
    {
        // The signals are connected only after openTab has returned, so deliveries made during
        // that call are not in the list.
        RepositoryController* controller = openTab(repo);
        if (controller) {
            connect(controller->document(), &RepositoryDocument::repositoryDataUpdated, [this] { deliveries << "data"; });
            connect(controller->document(), &RepositoryDocument::repositoryStatusUpdated, [this] { deliveries << "status"; });
        }
        return controller;
    }

    // Closes the sheet as its Close button does and waits until it is gone.
    static bool dismissed(ErrorWindowController* shown)
    {
        // A QPointer turns null when its object is destroyed, which is what the wait below looks
        // for.
        QPointer<ErrorWindowController> sheet = shown;
        // A null argument fails at once. That covers callers passing sheets().value(0), which is
        // null when the list is empty.
        if (!sheet)
            return false;
        sheet->cancelSheet();
        return waitFor([&] {
            // An object released with deleteLater goes only when its deferred delete is handled;
            // sending those events here lets that happen inside the wait.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return sheet.isNull();
        });
    }

    // Connects without a context object, so Qt does not end the connection when the fixture dies.
    // The functors write to a member of the fixture, therefore each handle is kept for TearDown.
    template <class Functor>
    void connect(RepositoryDocument* document, void (RepositoryDocument::*signal)(), Functor functor)
    {
        connections.push_back(QObject::connect(document, signal, functor));
    }

    void TearDown() override
    {
        // Must come before the base teardown, so that signals sent while it runs no longer append
        // to deliveries.
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        TabTest::TearDown();
    }

    std::vector<QMetaObject::Connection> connections;
};

TEST_F(RepositoryRefreshTest, OpeningDeliversWhatGitReports)
{
    const std::string head = repo.commitFile("b.txt", "two\n", "second");
    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "untracked\n");

    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->document()->repositoryData()->references);
    EXPECT_EQ(controller->document()->repositoryData()->references->headSha()->hexString().toStdString(), head);
    EXPECT_EQ(lines(controller->document()->repositoryStatus()->changedFiles), gitStatusLines(repo));
    // a.txt is modified and new.txt is untracked, which makes two; b.txt is committed and does not
    // count.
    EXPECT_EQ(controller->document()->repositoryStatus()->changedFilesCount, 2);
    // intersects is true as soon as one of the three bits is left, so the load must have cleared
    // each of them.
    EXPECT_FALSE(controller->document()->invalidatedSubdomains.intersects(
        Subdomain{Subdomain::repositoryData, Subdomain::repositoryStatus, Subdomain::changedFiles}));
    EXPECT_EQ(controller->document()->repositoryName(), QFileInfo(QString::fromStdString(repo.path())).fileName());
}

TEST_F(RepositoryRefreshTest, DataComesFirstInTheListAndStatusFirstInTheCommitView)
{
    RepositoryController* controller = openTrackedTab();
    ASSERT_TRUE(controller);

    // Gives the refresh a new history to read; without one it would deliver no data, as
    // NothingNewDeliversNothingAndClearsTheDataBits shows.
    repo.commitFile("b.txt", "two\n", "outside");
    controller->refreshAll();
    // Taken right after the request, before the event loop runs again, while the job is still the
    // active one.
    std::shared_ptr<Job> job = controller->document()->refreshRepositoryCommand()->activeRefreshJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->name(), QStringLiteral("Refresh Repository"));
    EXPECT_EQ(job->flags(), 0);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(deliveries, (QStringList{"data", "status"}));

    deliveries.clear();
    repo.commitFile("c.txt", "three\n", "outside again");
    // With everything invalidated and false as the second argument, the status is delivered before
    // the data, the reverse of refreshAll above.
    controller->document()->invalidatedSubdomains = Subdomain::all;
    controller->document()->refresh(RefreshSelection::keep(), false);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(deliveries, (QStringList{"status", "data"}));
}

TEST_F(RepositoryRefreshTest, ASecondRequestCancelsTheFirst)
{
    RepositoryController* controller = openTrackedTab();
    ASSERT_TRUE(controller);

    repo.commitFile("b.txt", "two\n", "outside");
    controller->refreshAll();
    std::shared_ptr<Job> first = controller->document()->refreshRepositoryCommand()->activeRefreshJob();
    controller->refreshAll();
    // Holding both shared pointers keeps the first job alive after it was replaced, so its monitor
    // and status can still be read.
    std::shared_ptr<Job> second = controller->document()->refreshRepositoryCommand()->activeRefreshJob();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->monitor()->state(), JobMonitorState::canceled);
    ASSERT_TRUE(waitForRefresh(controller));
    // Cancelling marks the monitor but does not end the job at once. Waiting for it to finish, and
    // 50 ms longer, gives a late delivery of the first job time to show up in the list.
    ASSERT_TRUE(waitFor([&] { return first->status() == Job::Status::finished; }));
    QTest::qWait(50);
    // Only the second job delivered.
    EXPECT_EQ(deliveries, (QStringList{"data", "status"}));
}

TEST_F(RepositoryRefreshTest, NothingNewDeliversNothingAndClearsTheDataBits)
{
    RepositoryController* controller = openTrackedTab();
    ASSERT_TRUE(controller);
    // Kept to compare pointers: a refresh that finds nothing new must leave the same data object
    // in place, not an equal copy.
    const RepositoryDataPtr before = controller->document()->repositoryData();

    controller->document()->invalidatedSubdomains = Subdomain::repositoryData;
    controller->document()->refresh(RefreshSelection::keep(), true);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(deliveries.isEmpty());
    EXPECT_EQ(controller->document()->repositoryData(), before);
    // The bit is cleared although nothing was delivered; a refresh that finds no change still
    // counts as done.
    EXPECT_TRUE(controller->document()->invalidatedSubdomains.isEmpty());
}

TEST_F(RepositoryRefreshTest, OnlyChangedFilesKeepsTheStateAndReadsNoData)
{
    RepositoryController* controller = openTrackedTab();
    ASSERT_TRUE(controller);

    // The commit would produce a "data" delivery if the history were read. Its absence below shows
    // that the changedFiles bit alone reads only the status.
    repo.commitFile("b.txt", "two\n", "not read");
    repo.write("a.txt", "edited\n");
    controller->document()->invalidatedSubdomains = Subdomain::changedFiles;
    controller->document()->refresh(RefreshSelection::keep(), true);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(deliveries, (QStringList{"status"}));
    EXPECT_EQ(lines(controller->document()->repositoryStatus()->changedFiles), (QStringList{"M  a.txt"}));
}

TEST_F(RepositoryRefreshTest, StatusArguments)
{
    struct Case {
        // No value means that the setting was never made, which must give the same arguments as
        // false.
        std::optional<bool> hideUntracked;
        bool showIgnored;
        QStringList expected;
    };
    const QStringList base{"--no-optional-locks", "status", "--porcelain", "-z"};
    // The lists are compared whole, so order matters: the untracked option follows the base and
    // --ignored comes last. The two choices are independent; the last case hides untracked files
    // and still asks for ignored ones.
    for (const Case& c : {Case{std::nullopt, false, base + QStringList{"--untracked-files=all"}},
                          Case{false, false, base + QStringList{"--untracked-files=all"}},
                          Case{true, false, base + QStringList{"--untracked-files=no"}},
                          Case{true, true, base + QStringList{"--untracked-files=no", "--ignored"}}})
        EXPECT_EQ(git::status::arguments(c.hideUntracked, c.showIgnored), c.expected);
}

TEST_F(RepositoryRefreshTest, HiddenUntrackedFilesAreNotListed)
{
    repo.write("new.txt", "untracked\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Changed while the tab is open, so the refresh has to take up the new value. new.txt is the
    // only change in the work tree: hiding it leaves an empty list, and with it a work tree that
    // does not count as dirty.
    controller->document()->gitModule()->settings().modify([](RepositorySettings::Values& v) { v.hideUntrackedFiles = true; });
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(controller->document()->repositoryStatus()->changedFiles.empty());
    EXPECT_FALSE(controller->document()->isWorkingDirectoryDirty);
}

// A repository with a file git cannot read: its failures are shown when the tab opens, not again
// when the tab is only activated, and again when the user asks.
TEST_F(RepositoryRefreshTest, RefreshFailuresAreShownOnceAndAgainWhenTheUserAsks)
{
    const struct {
        const char* file;
        const char* content;
        // How many sheets opening the tab must show, one for each read that fails in its own way.
        qsizetype sheets;
    } cases[] = {
        {".git/index", "not an index", 1}, // the status fails
        {".git/config", "[broken\n", 2},   // the history and the status, each its own way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case damages a repository of its own, so the broken index does not add to the
        // failures of the broken config.
        TestRepo broken;
        broken.commitFile("a.txt", "one\n", "first");
        broken.write(c.file, c.content);
        KrelWindowController* tab = open(broken.path());
        ASSERT_TRUE(tab && tab->repositoryController());
        RepositoryController* controller = tab->repositoryController();
        // Searches again at each call, so a sheet that was dismissed and destroyed drops out of
        // the result.
        const auto sheets = [tab] { return tab->findChildren<ErrorWindowController*>(); };
        ASSERT_TRUE(waitFor([&] { return sheets().size() == c.sheets; }));
        ASSERT_TRUE(waitForRefresh(controller));
        for (ErrorWindowController* shown : sheets())
            ASSERT_TRUE(dismissed(shown));

        // Activating the tab refreshes it and fails the same way again, but these failures were
        // already shown and must stay silent.
        for (int activation = 0; activation < 2; ++activation) {
            tab->windowDidBecomeMain();
            ASSERT_TRUE(waitForRefresh(controller));
        }
        EXPECT_TRUE(sheets().isEmpty());

        // Passing true stands for the user's own request, which shows the failures again even
        // though they are known.
        tab->refreshContent(true);
        EXPECT_TRUE(waitFor([&] { return !sheets().isEmpty(); }));
        ASSERT_TRUE(waitForRefresh(controller));
        for (ErrorWindowController* shown : sheets())
            ASSERT_TRUE(dismissed(shown));
    }
}

TEST_F(RepositoryRefreshTest, ADeletedRepositoryShowsOneSheetSayingSoAndItsTabStillCloses)
{
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    MainWindow* window = tab->mainWindow();
    // Read before the folder goes, since the expected message below quotes this path.
    const QString path = controller->document()->gitModule()->path();
    ASSERT_TRUE(QDir(path).removeRecursively());

    const auto sheets = [tab] { return tab->findChildren<ErrorWindowController*>(); };
    // Each activation of the window and each selection of the tab refreshes it.
    for (int activation = 0; activation < 3; ++activation) {
        tab->windowDidBecomeMain();
        ASSERT_TRUE(waitForRefresh(controller));
    }
    // Three activations met the same missing folder, yet only one sheet may be there.
    ASSERT_EQ(sheets().size(), 1);
    EXPECT_EQ(sheets().front()->errorTextView()->toPlainText(),
              "The folder '" + path + "' does not exist: it was deleted, moved or renamed.");
    ASSERT_TRUE(dismissed(sheets().value(0)));
    // Closing the sheet does not make the failure new: another activation stays silent, and only
    // the explicit refresh further down shows it again.
    tab->windowDidBecomeMain();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(sheets().isEmpty());

    tab->refreshContent(true);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(sheets().size(), 1);
    ASSERT_TRUE(dismissed(sheets().value(0)));

    // Sends the signal that a click on the tab's close button sends. This was the window's only
    // tab, so no managed window may remain.
    emit window->tabWidget()->tabCloseRequested(window->tabWidget()->indexOf(tab));
    EXPECT_TRUE(manager().managedWindows().empty());
}

// The tab shows a grey dot while the work tree has changes, and nothing once it is clean.
TEST_F(RepositoryRefreshTest, StatusDecidesTheDirtyMarker)
{
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    QTabBar* bar = tab->mainWindow()->tabWidget()->tabBar();
    // Looks on both sides of the tab, because the style decides where the close button sits and
    // the marker may be on either. The index is looked up at each call.
    const auto marker = [&]() -> ColorLabelView* {
        const int index = tab->mainWindow()->tabWidget()->indexOf(tab);
        for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (auto* label = qobject_cast<ColorLabelView*>(bar->tabButton(index, side)))
                return label;
        return nullptr;
    };
    // The centre against a corner, which the dot never covers.
    const auto centre = [&] {
        // Paints the label into an image, so the test judges the pixels shown and not a flag.
        // Equal colours at (4, 4) and (0, 0) mean that no dot was drawn. The label must exist,
        // which is why marker() is asserted before the first use.
        const QImage image = marker()->grab().toImage();
        return std::pair{image.pixelColor(4, 4), image.pixelColor(0, 0)};
    };
    ASSERT_TRUE(marker());
    EXPECT_FALSE(tab->isDirty());
    EXPECT_EQ(centre().first, centre().second) << "a clean tab shows no dot";

    repo.write("a.txt", "edited\n");
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(controller->document()->isWorkingDirectoryDirty);
    EXPECT_TRUE(tab->isDirty());
    ASSERT_TRUE(marker()->isVisible());
    EXPECT_EQ(centre().first, QColor(Qt::lightGray));
    EXPECT_NE(centre().second, QColor(Qt::lightGray));

    // A refresh the file monitor started may still hold the index lock for its status.
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"checkout", "--", "a.txt"}).exitCode == 0; }));
    // The checkout has put a.txt back to its committed content, so this refresh finds a clean work
    // tree and the dot must go.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_FALSE(tab->isDirty());
    EXPECT_EQ(centre().first, centre().second);
}

TEST_F(RepositoryRefreshTest, SwitchingViewsRefreshesInTheirOrder)
{
    RepositoryController* controller = openTrackedTab();
    ASSERT_TRUE(controller);

    // Stays unread while the commit view is opened, and so is still new when the list is shown
    // again: the "data" delivery further down depends on it.
    repo.commitFile("b.txt", "two\n", "outside");
    repo.write("a.txt", "edited\n");
    controller->showCommitView(false);
    EXPECT_FALSE(controller->isCommitViewHidden());
    EXPECT_TRUE(controller->contentSplitView()->isHidden());
    ASSERT_TRUE(waitForRefresh(controller));
    // Only the status was asked for.
    EXPECT_EQ(deliveries, (QStringList{"status"}));

    deliveries.clear();
    controller->showRevisionList();
    EXPECT_TRUE(controller->isCommitViewHidden());
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(deliveries, (QStringList{"data", "status"}));

    deliveries.clear();
    // The list is already showing, so this is no switch and must not start a job.
    controller->showRevisionList();
    EXPECT_FALSE(controller->document()->refreshRepositoryCommand()->activeRefreshJob());
}

TEST_F(RepositoryRefreshTest, HideTagsStoresTrueWhenUnset)
{
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // An unset value counts as false, so the first toggle has to store true.
    controller->toggleHideTags();
    EXPECT_TRUE(controller->document()->gitModule()->settings().values().hideTags);
    // Loads the settings anew, which shows that the value was stored and not only changed in
    // memory.
    EXPECT_TRUE(RepositorySettings::load(*controller->document()->gitModule())->values().hideTags);
    ASSERT_TRUE(waitForRefresh(controller));
}

// The window becoming active while its tab loads (as it does right after a repository opens)
// lets the load deliver instead of cancelling it, then reads the repository again.
TEST_F(RepositoryRefreshTest, AWindowBecomingActiveWhileItsTabLoadsKeepsTheLoadAndReadsAgainAfter)
{
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    // The window is made active first, so that this activation is over before the load under test
    // begins.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    controller->refreshAll();
    const std::shared_ptr<Job> load = controller->document()->refreshRepositoryCommand()->activeRefreshJob();
    ASSERT_TRUE(load);
    // Made after the load was started. Waiting for this commit as HEAD therefore checks that the
    // repository ends up read in its newest state, whatever the first load saw.
    const std::string head = repo.commitFile("b.txt", "two\n", "made while the tab loads");
    // What the platform sends when the window becomes active, before the load has delivered.
    QEvent activation(QEvent::ActivationChange);
    // sendEvent calls the handler directly. No event loop runs in between, so the load cannot have
    // delivered yet.
    QApplication::sendEvent(window, &activation);

    // Both conditions are needed: between the load and the read that follows it, no job may be
    // active while the data still has the old HEAD.
    ASSERT_TRUE(waitFor([&] {
        const RepositoryDataPtr data = controller->document()->repositoryData();
        return !controller->document()->refreshRepositoryCommand()->activeRefreshJob() && data && data->references
            && data->references->headSha()->hexString().toStdString() == head;
    }));
    EXPECT_FALSE(load->monitor()->isCanceled());
}


// A sheet of ours that closes makes the window active again while the refresh its command asked
// for runs. The user has not been in another application meanwhile: the work tree is read once.
TEST_F(RepositoryRefreshTest, TheWindowBecomingActiveAsItsSheetClosesReadsTheWorkTreeOnce)
{
    repo.write("a.txt", "stashed\n");
    repo.stash("parked");
    // Once the sheet is up, each status waits for the test to let it go: the command's refresh is
    // still running when the window becomes active.
    const std::string statusRuns = repo.path() + "/../status-runs";
    // Two marker files steer the script below: while "held" exists, a status waits until
    // "released" appears.
    const std::string held = repo.path() + "/../held";
    const std::string released = repo.path() + "/../released";
    // Each git call with the word status among its arguments adds a line "run" to the log. The
    // spaces around $* let the pattern match a whole word, even the first or the last one. The
    // wait ends after 600 rounds of 0.05 s, about 30 seconds, so a failed test does not leave git
    // hanging.
    const ChosenGit git("case \" $* \" in *\" status \"*) echo run >> '" + statusRuns + "'\n"
                        "  if [ -e '" + held + "' ]; then n=0; while [ ! -e '" + released + "' ] && [ $n -lt 600 ]; do"
                        " sleep 0.05; n=$((n+1)); done; fi;; esac\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Lets the status reads of opening and activating finish, so they neither block nor count
    // below.
    ASSERT_TRUE(waitForJobs(controller));

    const auto stashes = controller->document()->repositoryData()->stashes;
    ASSERT_TRUE(stashes && !stashes->items().empty());
    ApplyStash::execute(CommandSupport::hostOf(controller), stashes->items().front(), false);
    QPointer<ApplyStashController> sheet;
    ASSERT_TRUE(waitFor([&] { return (sheet = controller->window()->findChild<ApplyStashController*>()) && sheet->isVisible(); }));
    // Starts the count anew. It must happen before the click, since the log's return is then the
    // sign that the command's own status has begun.
    QFile::remove(QString::fromStdString(statusRuns));
    writeFile(held, "");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // From here the sheet is gone and the status is held, which is the moment at which the window
    // becomes active again.
    ASSERT_TRUE(waitFor([&] { return sheet.isNull() && QFile::exists(QString::fromStdString(statusRuns)); }));
    // What the platform sends as the sheet's window goes.
    QApplication::setActiveWindow(window);
    // Handles the activation while the status still waits; releasing it earlier could let the
    // refresh end first.
    QCoreApplication::processEvents();
    writeFile(released, "");
    ASSERT_TRUE(waitForJobs(controller));

    // The stash is still listed after being applied, so applying did not drop it.
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 1u);
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "stashed\n");
    // A second read of the work tree would have left "run\nrun\n".
    EXPECT_EQ(fileBytes(statusRuns), "run\n");
}

// Choosing the other order in Preferences shows a spinner over the list at once (without a commit
// graph the new order's first page waits for the whole history); it stops with the new order shown.
TEST_F(RepositoryRefreshTest, SwitchingTheOrderShowsASpinnerUntilTheListShowsTheNewOrder)
{
    repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(waitForJobs(controller));
    auto* spinner = controller->tableView()->viewport()->findChild<BusyIndicator*>();
    ASSERT_TRUE(spinner);
    EXPECT_FALSE(spinner->isVisible());
    // Read first to find the button that is not selected; clicking the selected one would change
    // nothing.
    const bool topological = UserDefaults::standard().value(PreferenceKey::useTopologicalCommitOrder);
    QPointer<PreferencesWindowController> preferences = PreferencesWindowController::shared();
    preferences->showPreferencesWindow();
    auto* general = qobject_cast<GeneralPreferencesController*>(preferences->pane("general"));
    ASSERT_TRUE(general);
    QAbstractButton* other = topological ? general->dateOrderRadioButton() : general->topologicalOrderRadioButton();
    // A radio button reacts only on its indicator and text, which need not reach the middle of a
    // wide widget, so the click lands 8 pixels from the left edge.
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(8, other->height() / 2));

    // Checked without waiting: the spinner has to appear while the click is handled.
    EXPECT_TRUE(spinner->isVisible() && spinner->isAnimating());
    ASSERT_TRUE(waitFor([&] { return !spinner->isVisible(); }));
    EXPECT_FALSE(spinner->isAnimating());
    // The spinner may stop only once the data in the document has the new order.
    EXPECT_EQ(controller->document()->repositoryData()->revisionStorage->topoOrder(), !topological);
    preferences->close();
}

} // namespace
} // namespace krel::test
