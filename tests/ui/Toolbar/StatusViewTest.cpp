/*
 * Drives the toolbar's status view with real repositories and jobs, and checks which of its
 * labels, buttons and indicators are shown and what they say. A test opens a tab, with or without
 * a repository, and mostly reads the view through statusViewOf, which updates it first; where the
 * view must wake by itself, the test takes it from the toolbar and waits. After git has moved HEAD
 * behind the program's back, refreshAll and waitForRefresh come before the next look at the view.
 * Jobs are held open by an atomic flag, so that a running state lasts while it is checked; the
 * test then sets the flag and waits for the end.
 */
#include "support/Processes.h"
#include "ui/Palettes.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include "Git/Refs/RepositoryReferences.h"
#include "Jobs/JobQueue.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/TextFields/ClickableTextField.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QSignalSpy>
#include <QToolButton>

#include "Widgets/Layout/ThinProgressIndicator.h"

#include <atomic>
#include <random>

namespace krel::test {
namespace {

// Keeps a job's worker busy until the test lets it go, or a deadline passes.
void holdJobUntil(const std::atomic<bool>& release)
{
    // The steady clock keeps the limit at 30 seconds even if the system time is changed meanwhile.
    // Past it the job returns although `release` is still false, so a worker is never stuck for
    // good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!release && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Adds to the tab fixture a way to reach the status view in the state it has right now.
class StatusViewTest : public TabTest {
protected:
    // Updates the view before handing it over, so the tests can compare its labels at once instead
    // of waiting for its refresh timer.
    static RepositoryStatusView* statusViewOf(KrelWindowController* tab)
    {
        RepositoryStatusView* view = tab->mainWindow()->toolbarManager()->statusView();
        view->update();
        return view;
    }
    static RepositoryStatusView* statusViewOf(RepositoryController* controller)
    {
        return statusViewOf(tabOf(controller));
    }
};

// Builds a branch that has diverged from its upstream by three commits on one side and two on the
// other, then switches to branches without counts to see that the view follows.
TEST_F(StatusViewTest, TheBranchShowsItsCountsAgainstItsUpstreamAsGitCountsThem)
{
    TestRepo remote(TestRepo::Kind::Bare);
    TestRepo seed;
    seed.commitFile("a.txt", "base\n", "base");
    seed.git({"push", "-q", remote.path(), "HEAD:main"});
    TestRepo local;
    local.git({"remote", "add", "origin", remote.path()});
    // The fetch must come before the checkout: --track needs origin/main to exist locally.
    local.git({"fetch", "-q", "origin"});
    // -B makes main or moves it if it is there already, so it starts at the remote's commit
    // whatever the new repository's HEAD was.
    local.git({"checkout", "-q", "-B", "main", "--track", "origin/main"});
    for (int i = 0; i < 3; ++i)
        seed.commitFile("r.txt", std::to_string(i), "remote " + std::to_string(i));
    seed.git({"push", "-q", remote.path(), "HEAD:main"});
    local.commitFile("l.txt", "1", "local 1");
    local.commitFile("l.txt", "2", "local 2");
    // The counts compare with the local origin/main, which still points at "base" until this
    // fetch; without it the branch would be 0 behind.
    local.git({"fetch", "-q", "origin"});
    local.branch("loose");

    RepositoryController* controller = openTab(local);
    ASSERT_TRUE(controller);
    RepositoryStatusView* view = statusViewOf(controller);
    // With three dots and --left-right, git prints the commits only the upstream has, a tab, then
    // those only HEAD has: 3 remote and 2 local commits give "3\t2". The label keeps that order,
    // behind first.
    const std::string counts = local.git({"rev-list", "--left-right", "--count", "@{u}...HEAD"});
    ASSERT_EQ(counts, "3\t2\n");
    EXPECT_EQ(view->behindAheadLabel()->text(), QStringLiteral("3↓2↑"));
    EXPECT_FALSE(view->behindAheadLabel()->isHidden());
    EXPECT_EQ(view->selectBranchButton()->text(), QStringLiteral("main"));
    EXPECT_FALSE(view->branchImage()->isHidden());
    EXPECT_EQ(view->titleLabel()->text(), tabOf(controller)->title());

    // Moves HEAD without the index, which the tab's own status reads may hold.
    local.git({"symbolic-ref", "HEAD", "refs/heads/loose"});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    // The wait covers the time between the end of the refresh and the view's own next update, as
    // nothing here updates it by hand.
    EXPECT_TRUE(waitFor([&] { return view->selectBranchButton()->text() == QStringLiteral("loose"); }));
    EXPECT_EQ(view->behindAheadLabel()->text(), QString());

    // An '&' in the name is shown, not taken as a keyboard mnemonic.
    local.branch("a&b");
    local.git({"symbolic-ref", "HEAD", "refs/heads/a&b"});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    view->update();
    // Qt takes mnemonic marks out of a button's accessible name: a button text of "a&b" would be
    // read as "ab", while "a&&b" is read as "a&b".
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->selectBranchButton())->text(QAccessible::Name),
              QStringLiteral("a&b"));
}

// A bare repository of incompressible files, so that fetching it takes a while.
std::string makeLargeBareRepository(const TempDir& dir)
{
    // Feeds git fast-import one stream: a blob per file, then a single commit that names each blob
    // by its mark. 500 files of 200,000 bytes make about 100 MB, all held in memory before it is
    // sent.
    const std::string path = dir.file("large.git");
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
    EXPECT_EQ(runProgram({"git", "init", "-q", "--bare", path}, dir.path()).exitCode, 0);
    // The fixed seed gives the same bytes, and so the same repository, on each run.
    std::mt19937_64 random(7);
    std::string stream;
    const int files = 500;
    std::string tree;
    for (int i = 0; i < files; ++i) {
        std::string data(200000, '\0');
        // Fills the string eight bytes at a time; the bound keeps the last copy inside it. 200,000
        // is a multiple of 8, so 25,000 words leave no zero bytes at the end.
        for (size_t j = 0; j + 8 <= data.size(); j += 8) {
            const uint64_t word = random();
            std::memcpy(&data[j], &word, 8);
        }
        // Marks start at 1 because fast-import reserves 0. The length before the data lets the
        // blob hold any byte, newlines included, without ending early.
        stream += "blob\nmark :" + std::to_string(i + 1) + "\ndata " + std::to_string(data.size()) + "\n" + data + "\n";
        tree += "M 644 :" + std::to_string(i + 1) + " f" + std::to_string(i) + "\n";
    }
    // "data 5" is the byte length of the message "large"; the two must change together.
    stream += "commit refs/heads/main\ncommitter A <a@example.com> 0 +0000\ndata 5\nlarge\n" + tree + "\n";
    EXPECT_EQ(runProgram({"git", "fast-import", "--quiet"}, path, stream).exitCode, 0);
    return path;
}

// Follows a fetch from start to cancel in two stages: git is stopped first while the job is still
// held, which shows "canceling...", and only then may the job end, which shows "canceled".
TEST_F(StatusViewTest, AFetchJobShowsItsProgressAndIsCanceledFromTheView)
{
    TempDir remoteDir;
    const std::string remote = makeLargeBareRepository(remoteDir);
    TestRepo local;
    local.commitFile("a.txt", "1", "one");
    RepositoryController* controller = openTab(local);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    RepositoryStatusView* view = tab->mainWindow()->toolbarManager()->statusView();

    // Shared between the test and the job's worker, hence atomic: the worker sets gitEnded and
    // waits for release, which the test sets.
    std::atomic<bool> gitEnded{false}, release{false};
    const QString localPath = QString::fromStdString(local.path());
    auto job = std::make_shared<Job>(
        QStringLiteral("Fetch"), Job::logged | Job::activatable | Job::shownAtOnce,
        [&, localPath](const std::shared_ptr<JobMonitor>& monitor) {
            // Ties git's output to the job's monitor, which is how the --progress lines reach the
            // progress bar.
            ProcessOutputHandler handler(monitor);
            GitRequest{.currentDir = localPath,
                       .command = {QStringLiteral("fetch"), QStringLiteral("--progress"), QString::fromStdString(remote),
                                   QStringLiteral("main")}}
                .run(RunOptions::streamedTo(handler));
            // Reached only once run has returned, so it tells that git is over whether it finished
            // or was canceled.
            gitEnded = true;
            // Held open so that the view's canceling state can be seen.
            holdJobUntil(release);
        });
    tab->jobQueue()->schedule(job);
    // The label and the bar fill in as git reports, so the view is updated anew on each try.
    ASSERT_TRUE(waitFor([&] {
        view->update();
        return !view->descriptionLabel()->text().isEmpty() && !view->progressBar()->isHidden();
    }));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Fetch"));
    EXPECT_FALSE(view->cancelJobButton()->isHidden());
    EXPECT_TRUE(view->selectBranchButton()->isHidden());
    // A bar that is merely shown could still stand at its start; a value of 5 or more shows that
    // it moves with the fetch.
    EXPECT_TRUE(waitFor([&] { return view->progressBar()->value() >= 5; }));
    // Had git finished already, the cancel below would stop nothing and the checks after it would
    // mean little.
    ASSERT_FALSE(gitEnded) << "the fetch ended before it could be canceled";

    view->cancelJobButton()->click();
    view->update();
    // The job is still inside holdJobUntil here, so this text cannot yet have given way to the
    // final one.
    EXPECT_EQ(view->descriptionLabel()->text(), QStringLiteral("canceling..."));
    EXPECT_TRUE(view->cancelJobButton()->isHidden());
    ASSERT_TRUE(waitFor([&] { return gitEnded.load(); }));
    // A fetch from a local path starts further git processes that have the path among their
    // arguments; those must be gone too, not just the fetch itself.
    EXPECT_TRUE(waitFor([&] { return processesNaming(remote) == 0; }));
    // The monitor is canceled while the job itself still runs; the job's status becomes finished
    // only after the release below.
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled);

    release = true;
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    view->update();
    EXPECT_EQ(view->descriptionLabel()->text(), QStringLiteral("canceled"));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Fetch"));
}

// Checks out the first of two commits without a branch, so there is a commit to show but no branch
// name and no upstream to count against.
TEST_F(StatusViewTest, ADetachedHeadIsNamedSoWithoutBranchImageOrCounts)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "one");
    repo.commitFile("a.txt", "2", "two");
    repo.git({"checkout", "-q", "--detach", "HEAD~1"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    RepositoryStatusView* view = statusViewOf(controller);
    EXPECT_EQ(view->selectBranchButton()->text(), QStringLiteral("detached HEAD"));
    EXPECT_TRUE(view->branchImage()->isHidden());
    EXPECT_TRUE(view->behindAheadLabel()->isHidden());
    EXPECT_TRUE(view->descriptionLabel()->isHidden());
}

// A new repository is on the branch its first commit will make, as git status says.
TEST_F(StatusViewTest, ANewRepositoryNamesTheBranchItsFirstCommitWillMake)
{
    TestRepo repo;
    // Points HEAD at a branch that has no commit, so its name can be read only from HEAD itself
    // and not from a list of existing branches.
    repo.git({"symbolic-ref", "HEAD", "refs/heads/trunk"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    RepositoryStatusView* view = statusViewOf(controller);
    EXPECT_EQ(view->selectBranchButton()->text(), QStringLiteral("trunk"));
    EXPECT_FALSE(view->branchImage()->isHidden());
    EXPECT_TRUE(view->behindAheadLabel()->isHidden());
}

// The same button switches the filter on and then off, and its tooltip changes with the state.
TEST_F(StatusViewTest, TheFilterButtonFiltersByTheActiveBranchAndClearsTheFilter)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "one");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QToolButton* filter = statusViewOf(controller)->filterButton();
    // Goes through the document on each call, so a refresh that puts other data in place is seen
    // as well.
    const auto filtered = [controller] {
        return controller->document()->repositoryData()->references->isFilterEnabled();
    };
    ASSERT_TRUE(filter->isEnabled());
    EXPECT_FALSE(filtered());
    filter->click();
    // statusViewOf is called inside the wait so that the view is updated on each try, after the
    // filter has changed.
    ASSERT_TRUE(waitFor([&] { return filtered() && !statusViewOf(controller)->filterButton()->isHidden(); }));
    EXPECT_EQ(filter->toolTip(), QStringLiteral("Clear Branch Filter"));
    filter->click();
    EXPECT_TRUE(waitFor([&] { return !filtered(); }));
}

// Opens the submodule's own folder as a tab; the title must still tell which repository it belongs
// to, as "parent folder: sub".
TEST_F(StatusViewTest, ASubmoduleIsTitledWithItsParent)
{
    TestRepo library;
    library.commitFile("lib.txt", "x", "library");
    TestRepo parent;
    parent.commitFile("a.txt", "x", "parent");
    parent.addSubmodule(library.path(), "sub");
    parent.commit("add sub");
    RepositoryController* controller = openTab(TestRepo::at(parent.file("sub")));
    ASSERT_TRUE(controller);
    // The parent's title part is the last component of its path, which differs on each run, so it
    // is worked out here.
    const QString parentName = QFileInfo(QString::fromStdString(parent.path())).fileName();
    EXPECT_EQ(statusViewOf(controller)->titleLabel()->text(), parentName + QStringLiteral(": sub"));
}

// With no repository there is no branch to select and no job to show, so the view falls back to
// its welcome texts.
TEST_F(StatusViewTest, AWindowWithoutARepositoryWelcomes)
{
    KrelWindowController* tab = manager().openNewWindow();
    RepositoryStatusView* view = statusViewOf(tab);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Welcome to Krel!"));
    EXPECT_EQ(view->descriptionLabel()->text(), QStringLiteral("Open a repository to start"));
    EXPECT_FALSE(view->descriptionLabel()->isHidden());
    EXPECT_TRUE(view->selectBranchButton()->isHidden());
    EXPECT_TRUE(view->busyIndicator()->isHidden());
}

// Unlike the fetch above, a job with the background flag must leave the title alone and offer no
// cancel button.
TEST_F(StatusViewTest, ABackgroundJobShowsTheSpinnerOnlyAndTheTitleKeepsTheRepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "one");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    // The details pane loads the selected commit in a job of the same queue.
    ASSERT_TRUE(waitFor([&] { return tab->jobQueue()->runningJobCount() == 0; }));
    std::atomic<bool> release{false};
    auto job = std::make_shared<Job>(QStringLiteral("Refresh Repository"), Job::background,
                                     [&release](const std::shared_ptr<JobMonitor>&) { holdJobUntil(release); });
    tab->jobQueue()->schedule(job);
    RepositoryStatusView* view = tab->mainWindow()->toolbarManager()->statusView();
    // Scheduling only queues the job; the spinner can be expected once a worker has taken it.
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::running; }));
    view->update();
    EXPECT_FALSE(view->busyIndicator()->isHidden());
    EXPECT_TRUE(view->busyIndicator()->isAnimating());
    EXPECT_EQ(view->titleLabel()->text(), tab->title());
    EXPECT_TRUE(view->cancelJobButton()->isHidden());
    release = true;
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    view->update();
    EXPECT_TRUE(view->busyIndicator()->isHidden());
}

// Clicks twice at the same height, once beside the text and once on it, so only the horizontal
// position decides.
TEST_F(StatusViewTest, OnlyAClickOnTheTitleTextAsksForTheActivityList)
{
    KrelWindowController* tab = manager().openNewWindow();
    RepositoryStatusView* view = statusViewOf(tab);
    ClickableTextField* title = view->titleLabel();
    QSignalSpy asked(view, &RepositoryStatusView::activityManagerRequested);
    const QRect text = title->textRect();
    // The first click must miss the text yet hit the label. With a text that ends at pixel 99 it
    // lands on 102, so the label must be wider than 103.
    ASSERT_LT(text.right() + 4, title->width());
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(text.right() + 3, text.center().y()));
    EXPECT_EQ(asked.count(), 0);
    QTest::mouseClick(title, Qt::LeftButton, {}, text.center());
    EXPECT_EQ(asked.count(), 1);
}

// A title too long for the toolbar keeps its start: a heavy start and a long run of dots after
// it show whether the start or only dots are drawn.
TEST_F(StatusViewTest, ALongTitleIsCutAtItsEnd)
{
    TempDir dir;
    const std::string path = dir.file("MMMMMMMMMMMM" + std::string(120, '.'));
    // The title comes from the folder name, so a long title needs a folder of that name; an empty
    // repository is enough.
    ASSERT_EQ(runProgram({"git", "init", "-q", path}, dir.path()).exitCode, 0);
    KrelWindowController* tab = open(path);
    ASSERT_TRUE(tab);
    ClickableTextField* title = statusViewOf(tab)->titleLabel();
    // Makes sure that the text really is wider than the label; otherwise nothing would be cut and
    // the comparison would prove nothing.
    ASSERT_GT(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    // Dark text on a light ground, whatever the system theme: ink counts pixels darker than the
    // middle grey as text.
    title->setPalette(lightPalette());
    const QImage image = title->grab().toImage();
    const auto ink = [&image](int fromX, int toX) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < toX; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    // Measured on the image and not on the widget, as a grab on a scaled screen has more pixels
    // than the widget's width says.
    const int third = image.width() / 3;
    // The added 10 makes an empty picture fail: 0 dark pixels on both sides would need 0 > 10.
    EXPECT_GT(ink(0, third), 2 * ink(2 * third, image.width()) + 10) << "the start is not the heavy part";
}

// An idle window must not wake five times a second; a job wakes the view and its end lets it sleep.
TEST_F(StatusViewTest, TheViewTicksOnlyWhileAJobRuns)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "one");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    RepositoryStatusView* view = tab->mainWindow()->toolbarManager()->statusView();
    EXPECT_EQ(view->refreshTimer()->interval(), RepositoryStatusView::refreshInterval);
    // Opening the tab starts jobs of its own; both they and the timer must be at rest before the
    // idle state can be judged.
    ASSERT_TRUE(waitFor([&] { return tab->jobQueue()->runningJobCount() == 0 && !view->refreshTimer()->isActive(); }));
    EXPECT_EQ(view->titleLabel()->text(), tab->title());

    std::atomic<bool> release{false};
    auto job = std::make_shared<Job>(QStringLiteral("Long Work"), Job::logged | Job::activatable | Job::shownAtOnce,
                                     [&release](const std::shared_ptr<JobMonitor>&) { holdJobUntil(release); });
    tab->jobQueue()->schedule(job);
    // No call to update here: the title can change only if the scheduled job has woken the view.
    ASSERT_TRUE(waitFor([&] { return view->titleLabel()->text() == QStringLiteral("Long Work"); }));
    EXPECT_TRUE(view->refreshTimer()->isActive());
    EXPECT_FALSE(view->busyIndicator()->isHidden());
    release = true;
    // Again without an update by hand. The spinner and the timer are checked right after, so they
    // must have stopped by the time the title is back.
    ASSERT_TRUE(waitFor([&] { return view->titleLabel()->text() == tab->title(); }));
    EXPECT_TRUE(view->busyIndicator()->isHidden());
    EXPECT_FALSE(view->refreshTimer()->isActive());

    tab->mainWindow()->showMinimized();
    EXPECT_FALSE(view->isWindowVisible());
}

} // namespace
} // namespace krel::test
