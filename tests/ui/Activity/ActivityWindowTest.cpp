/*
 * Checks the activity window by scheduling jobs on a queue and reading back what the window's
 * rows, labels and accessible text say of them. Job bodies run off the test's thread, so a test
 * polls with waitFor until a job reaches the wanted state and then calls refresh(true) to bring a
 * controller it built up to date. The view mode travels through the standard user defaults and has
 * to be stored before a controller is built. Bodies that capture a test's locals by reference must
 * have ended before that test returns, which is why tests wait for the finished status.
 */
#include "Activity/ActivityManagerController.h"
#include "Activity/ActivityManagerTableCellView.h"
#include "Activity/JobItem.h"
#include "Jobs/JobQueue.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "Runs/RunOptions.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Layout/ThinProgressIndicator.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "support/TestRepo.h"
#include "ui/AccessibleActions.h"
#include "ui/AccessibleNames.h"
#include "ui/UiApplication.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>

#include <sys/stat.h>

namespace krel::test {
namespace {

// Schedules a job that ends at once with `message`.
std::shared_ptr<Job> quickJob(JobQueue& queue, const QString& name, uint8_t flags)
{
    auto job = std::make_shared<Job>(name, flags, [](const std::shared_ptr<JobMonitor>& monitor) { monitor->succeed(QStringLiteral("done")); });
    queue.schedule(job);
    return job;
}

// Finished says only that a job has ended: a failed or canceled job counts too. An empty list
// gives true at once.
bool allFinished(const std::vector<std::shared_ptr<Job>>& jobs)
{
    return std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job->status() == Job::Status::finished; });
}

// The cast is unchecked, so column 0 must hold this type of view. A row that does not exist gives
// null, so callers make sure of the row first or test the result.
ActivityManagerTableCellView* cell(ActivityManagerController& controller, int row)
{
    return static_cast<ActivityManagerTableCellView*>(controller.tableView()->cellWidget(row, 0));
}

// What a screen reader says of a job's row.
QString spokenRow(ActivityManagerController& controller, int row)
{
    // Asks through the table's accessible interface, the way a screen reader does, rather than
    // reading the labels, so it covers the wording put together for the whole row.
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(controller.tableView())->tableInterface()->cellAt(row, 0);
    return cell ? cell->text(QAccessible::Name) : QString();
}

// Gives each test its own queue, plus a popover on request. Tests that need no popover build a
// controller on the stack over the same queue.
class ActivityWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt allows no widget to be made before the application object exists.
        uiApplication();
        // The defaults outlive a single test, and some tests below store other modes. Mode 1 lists
        // user and background jobs alike, so each test starts with neither kind filtered out.
        UserDefaults::standard().set(PreferenceKey::activityManagerViewMode, 1);
    }
    void TearDown() override
    {
        // The popover goes before its anchor, so it is never left pointing at a destroyed widget.
        // If it has already been destroyed, the QPointer is null and the delete does nothing.
        delete popover_.data();
        anchor_.reset();
    }

    // The list as the status view opens it: a pop-up window under its anchor; null until shown.
    ActivityManagerController* presentPopover()
    {
        anchor_ = std::make_unique<QWidget>();
        anchor_->resize(300, 40);
        anchor_->show();
        // The popover is placed against a window that is really on screen. On a timeout the result
        // is null, which the calling test asserts on.
        if (!QTest::qWaitForWindowExposed(anchor_.get()))
            return nullptr;
        // The popover takes a function giving a list of queues, not one queue. The function
        // captures the fixture, so the popover must not outlive it; TearDown sees to that.
        popover_ = ActivityManagerController::present(anchor_.get(), [this] { return std::vector{queue_}; });
        return QTest::qWaitForWindowExposed(popover_) ? popover_.data() : nullptr;
    }

    std::shared_ptr<JobQueue> queue_ = JobQueue::create();
    std::unique_ptr<QWidget> anchor_;
    // Does not own the popover: it turns null by itself when the widget is destroyed, which keeps
    // the delete in TearDown from running on a dead pointer.
    QPointer<ActivityManagerController> popover_;
};

TEST_F(ActivityWindowTest, TheNewestFiftyJobsAreListedNewestFirst)
{
    {
        // Built before any job is scheduled, and in its own scope so that it is gone before the
        // list fills. The window is never shown, so isHidden is asked: isVisible would be false
        // for every child.
        ActivityManagerController empty(queue_, UserDefaults::standard());
        EXPECT_FALSE(empty.jobListFallbackView()->isHidden());
        EXPECT_FALSE(empty.selectedJobFallbackView()->isHidden());
    }
    std::vector<std::shared_ptr<Job>> jobs;
    for (int i = 0; i < 60; ++i)
        jobs.push_back(quickJob(*queue_, QStringLiteral("Job %1").arg(i), Job::logged));
    ASSERT_TRUE(waitFor([&] { return allFinished(jobs); }));
    ActivityManagerController controller(queue_, UserDefaults::standard());
    // No refresh comes before this: the constructor alone has to fill the list. Of 60 jobs, row 0
    // holds job 59 and row 49 holds job 10, so jobs 0 to 9 are left out.
    ASSERT_EQ(controller.tableView()->rowCount(), 50);
    for (int row = 0; row < 50; ++row)
        EXPECT_EQ(controller.jobs()[size_t(row)]->job, jobs[size_t(59 - row)]);
    EXPECT_EQ(cell(controller, 0)->jobNameTextField()->text(), QStringLiteral("Job 59"));
    EXPECT_EQ(cell(controller, 0)->jobDetailsTextField()->text(), QStringLiteral("done"));
    EXPECT_TRUE(controller.jobListFallbackView()->isHidden());
    // Nothing was clicked, so the newest job is selected from the start.
    EXPECT_EQ(controller.selectedJobNameLabel()->text(), QStringLiteral("Job 59"));

    // A new job comes to the top at the next refresh.
    const auto newest = quickJob(*queue_, QStringLiteral("Newest"), Job::logged);
    ASSERT_TRUE(waitFor([&] { return allFinished({newest}); }));
    controller.refresh(true);
    EXPECT_EQ(controller.jobs().front()->job, newest);
    // The list stays at 50 rows instead of growing to 51.
    EXPECT_EQ(controller.tableView()->rowCount(), 50);
}

TEST_F(ActivityWindowTest, ModesListUserOrBackgroundJobsAndTheStoredModeIsKept)
{
    const auto userJob = quickJob(*queue_, QStringLiteral("User"), Job::logged);
    const auto backgroundJob = quickJob(*queue_, QStringLiteral("Background"), Job::logged | Job::background);
    // Expected in no mode's list, whatever its state, so the wait below leaves it out.
    quickJob(*queue_, QStringLiteral("Unlogged"), 0);
    ASSERT_TRUE(waitFor([&] { return allFinished({userJob, backgroundJob}); }));
    struct Case {
        int stored;
        int checked; // -1: no segment
        std::vector<std::shared_ptr<Job>> listed;
    };
    // The background job was scheduled second, so it leads wherever both are listed. An unknown
    // mode such as 7 falls back to 1, while 0 checks no segment yet still lists the user's jobs.
    const Case cases[] = {
        {1, 1, {backgroundJob, userJob}},
        {2, 2, {userJob}},
        {3, 3, {backgroundJob}},
        {7, 1, {backgroundJob, userJob}},
        {0, -1, {userJob}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        UserDefaults::standard().set(PreferenceKey::activityManagerViewMode, c.stored);
        // A new controller for each case, because the stored mode is read when the controller is
        // built.
        ActivityManagerController controller(queue_, UserDefaults::standard());
        EXPECT_EQ(controller.viewModeSegmentedControl()->checkedId(), c.checked);
        std::vector<std::shared_ptr<Job>> listed;
        for (const auto& item : controller.jobs())
            listed.push_back(item->job);
        EXPECT_EQ(listed, c.listed);
    }
    // Starts from the last case's stored 0, with no segment checked, so the click on button 3 is a
    // real change. The click must both store the mode and relist the jobs, as no refresh follows.
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.viewModeSegmentedControl()->button(3)->click();
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::activityManagerViewMode), 3);
    ASSERT_EQ(controller.jobs().size(), 1u);
    EXPECT_EQ(controller.jobs().front()->job, backgroundJob);
    // A screen reader toggles a segment without clicking it.
    ASSERT_TRUE(doAccessibleAction(controller.viewModeSegmentedControl()->button(2)));
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::activityManagerViewMode), 2);
    ASSERT_EQ(controller.jobs().size(), 1u);
    EXPECT_EQ(controller.jobs().front()->job, userJob);
}

// Opened on an empty mode, the list must not stay squeezed to the width of "No Jobs" once a mode
// with jobs is chosen.
TEST_F(ActivityWindowTest, JobNamesShowInFullAfterOpeningOnAnEmptyMode)
{
    const auto job = quickJob(*queue_, QStringLiteral("Pull 'origin/main'"), Job::logged);
    ASSERT_TRUE(waitFor([&] { return allFinished({job}); }));
    // Mode 3 lists background jobs only, and this job has no background flag, so the window opens
    // empty although the queue holds a job.
    UserDefaults::standard().set(PreferenceKey::activityManagerViewMode, 3);
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    ASSERT_TRUE(controller.jobs().empty());
    QTest::mouseClick(controller.viewModeSegmentedControl()->button(2), Qt::LeftButton);
    ASSERT_EQ(controller.jobs().size(), 1u);
    QLabel* name = cell(controller, 0)->jobNameTextField();
    // The row is laid out only after the click has been handled, so its width means nothing until
    // the label is visible.
    ASSERT_TRUE(waitFor([&] { return name->isVisible(); }));
    // A label narrower than its size hint would cut the name off.
    EXPECT_GE(name->width(), name->sizeHint().width());
}

TEST_F(ActivityWindowTest, AScreenReaderFindsTheWindowByItsTitleAndItsModesByName)
{
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&controller);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Activity");
    QAccessibleInterface* mode = QAccessible::queryAccessibleInterface(controller.viewModeSegmentedControl()->button(2));
    EXPECT_EQ(mode->text(QAccessible::Name), "User");
    // The names are joined into one string so that a failure prints which controls lack a name.
    EXPECT_EQ(unnamedControls(&controller).join(", ").toStdString(), "");
}

// Opened from the status view, the list is a pop-up window, and a running job's Cancel lies in
// its row: a reader finds both, and Cancel stops the job.
TEST_F(ActivityWindowTest, AScreenReaderReachesThePopoverAndARunningJobsCancel)
{
    auto job = std::make_shared<Job>(QStringLiteral("Wait"), Job::logged, [](const std::shared_ptr<JobMonitor>& monitor) {
        // Cancelling is cooperative: the body ends only because it keeps asking the monitor, so
        // without a working Cancel this job would never finish.
        while (!monitor->isCanceled())
            QThread::msleep(5);
    });
    queue_->schedule(job);
    ActivityManagerController* controller = presentPopover();
    ASSERT_TRUE(controller);
    // The row count is tested first, since cell() gives null for a missing row. No refresh is
    // called, so the popover has to show the row and its button by itself.
    ASSERT_TRUE(waitFor([&] { return controller->tableView()->rowCount() == 1 && cell(*controller, 0)->cancelButton()->isVisible(); }));
    EXPECT_EQ(unnamedControls(controller).join(", ").toStdString(), "");

    ASSERT_TRUE(doAccessibleAction(cell(*controller, 0)->cancelButton()));
    EXPECT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    EXPECT_TRUE(job->monitor()->isCanceled());
}

// Opened from the status view, the list has the keys: Down goes to the next job at once.
TEST_F(ActivityWindowTest, TheArrowsWalkThePopoversJobsWithoutATabFirst)
{
    // Braced initializers run left to right, so "First" is scheduled before "Second". With the
    // newest on top, row 0 is "Second" and row 1 is "First", which is why Down must end on
    // "First".
    const std::vector jobs{quickJob(*queue_, QStringLiteral("First"), Job::logged),
                           quickJob(*queue_, QStringLiteral("Second"), Job::logged)};
    ASSERT_TRUE(waitFor([&] { return allFinished(jobs); }));
    ActivityManagerController* controller = presentPopover();
    ASSERT_TRUE(controller);
    // Focus has to arrive without a click or Tab. The key below goes to whatever widget has the
    // focus, as a real key press would.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == controller->tableView(); }))
        << describeWidget(QApplication::focusWidget()).toStdString();
    ASSERT_EQ(controller->tableView()->currentRow(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(controller->tableView()->currentRow(), 1);
    // The refresh must keep the row chosen by the key and not jump back to row 0.
    controller->refresh(true);
    EXPECT_EQ(controller->selectedJobNameLabel()->text(), QStringLiteral("First"));
}

// A job whose git failed, its lines read by a handler as progress: the row has the mark of a
// failure and reads "failed", not git's last progress.
TEST_F(ActivityWindowTest, AJobWhoseGitFailedIsMarkedAndReadAsFailed)
{
    isolateGitEnvironment();
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // Captures the repository by reference, so the wait for the finished status also keeps the
    // repository alive while git runs in it.
    auto job = std::make_shared<Job>(QStringLiteral("Check out 'gone'"), Job::logged, [&](const std::shared_ptr<JobMonitor>& monitor) {
        ProcessOutputHandler handler(monitor);
        // Leaves a progress text behind before git runs. The repository has no branch or file
        // called "gone", so the checkout fails, and that failure has to replace "Updating files:
        // 50%".
        monitor->update(50, QStringLiteral("Updating files: 50%"), JobMonitorState::inProgress);
        GitRequest request;
        request.currentDir = QString::fromStdString(repo.path());
        request.command = {QStringLiteral("checkout"), QStringLiteral("gone")};
        request.run(RunOptions::streamedTo(handler));
    });
    queue_->schedule(job);
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    EXPECT_TRUE(cell(controller, 0)->warningImageView()->isVisibleTo(&controller));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cell(controller, 0)->warningImageView())->text(QAccessible::Name), "Failed");
    EXPECT_EQ(cell(controller, 0)->jobDetailsTextField()->text(), QStringLiteral("failed"));
    // Only the beginning is compared, as the row of an ended job may go on with more text after
    // its state.
    EXPECT_TRUE(spokenRow(controller, 0).startsWith(QStringLiteral("Check out 'gone', failed"))) << spokenRow(controller, 0).toStdString();
}

TEST_F(ActivityWindowTest, CancellingARunningFsckStopsIt)
{
    isolateGitEnvironment();
    TestRepo repo;
    // Opening a pipe to read blocks until someone opens it to write, and nobody here does, so fsck
    // cannot finish before the test cancels it.
    repo.commitFile("a.txt", "a\n", "first");
    // git waits on this pipe for the list of alternates until it is stopped.
    ASSERT_EQ(::mkfifo(repo.file(".git/objects/info/alternates").c_str(), 0600), 0);
    // Written on the job's thread and read on the test's. It stays false unless the request
    // reports success, so a canceled fsck must not count as a good one.
    std::atomic<bool> succeeded{false};
    auto job = std::make_shared<Job>(QStringLiteral("Check"), Job::logged, [&](const std::shared_ptr<JobMonitor>& monitor) {
        GitRequest request;
        request.currentDir = QString::fromStdString(repo.path());
        request.command = {QStringLiteral("fsck")};
        succeeded = request.run({.monitor = monitor, .silent = true}).ok();
    });
    queue_->schedule(job);
    ActivityManagerController controller(queue_, UserDefaults::standard());
    // Waits for the command to appear in the output as well as for the button, so that the click
    // falls on a request already under way and not on a job still about to start.
    ASSERT_TRUE(waitFor([&] {
        controller.refresh(true);
        return cell(controller, 0)->cancelButton()->isVisibleTo(&controller) &&
               job->monitor()->output().contains(QStringLiteral("fsck"));
    }));
    EXPECT_EQ(cell(controller, 0)->jobDetailsTextField()->text(), QStringLiteral("running"));
    EXPECT_EQ(spokenRow(controller, 0), "Check, running");
    EXPECT_TRUE(cell(controller, 0)->busyIndicator()->isAnimating());
    cell(controller, 0)->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] {
        controller.refresh(true);
        return job->status() == Job::Status::finished;
    }));
    // The job may end between the last refresh in the loop and the status check after it. This
    // refresh makes sure the row shows the final state.
    controller.refresh(true);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(cell(controller, 0)->jobDetailsTextField()->text(), QStringLiteral("canceled"));
    EXPECT_TRUE(spokenRow(controller, 0).startsWith(QStringLiteral("Check, canceled"))) << spokenRow(controller, 0).toStdString();
    EXPECT_TRUE(cell(controller, 0)->warningImageView()->isVisibleTo(&controller));
    EXPECT_FALSE(cell(controller, 0)->cancelButton()->isVisibleTo(&controller));
}

TEST_F(ActivityWindowTest, GrowingOutputIsAppendedAndTheScrollPositionStays)
{
    std::atomic<bool> release{false};
    auto job = std::make_shared<Job>(QStringLiteral("Long"), Job::logged, [&](const std::shared_ptr<JobMonitor>& monitor) {
        QString lines;
        for (int i = 0; i < 200; ++i)
            lines += QStringLiteral("line %1 -> x\n").arg(i);
        monitor->appendOutput(lines);
        // Keeps the job running so that its output can grow while the window shows it. Output of
        // 200 lines is more than the window's height holds, which gives the scroll bar a range to
        // test.
        while (!release)
            std::this_thread::yield();
    });
    queue_->schedule(job);
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.resize(800, 500);
    controller.show();
    ASSERT_TRUE(waitFor([&] {
        controller.refresh(true);
        return controller.selectedJobOutputTextView()->toPlainText().contains(QStringLiteral("line 199"));
    }));
    QScrollBar* scroll = controller.selectedJobOutputTextView()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 20);
    // A position away from both ends: a jump to the top or to the newest line would change it.
    scroll->setValue(20);
    job->monitor()->appendOutput(QStringLiteral("error: more\n"));
    controller.refresh(true);
    const QString shown = controller.selectedJobOutputTextView()->toPlainText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("line 199 -> x\nerror: more\n")));
    EXPECT_EQ(shown.count(QStringLiteral("line 0 ")), 1);
    EXPECT_EQ(scroll->value(), 20);
    // The body reads this flag by reference, so it is released and the job waited for before the
    // flag goes out of scope.
    release = true;
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
}

// A command marks its job failed on the GUI thread once the job has ended, often with git's
// error already in the output: the selected job's status changes alone and must still show.
TEST_F(ActivityWindowTest, TheSelectedJobsStatusFollowsAFailureMarkedAfterItEnded)
{
    auto job = std::make_shared<Job>(QStringLiteral("Add remote 'mine'"), Job::logged, [](const std::shared_ptr<JobMonitor>& monitor) {
        monitor->appendOutput(QStringLiteral("error: remote mine already exists.\n"));
    });
    queue_->schedule(job);
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.resize(800, 500);
    controller.show();
    QTableWidget* table = controller.tableView();
    ASSERT_EQ(table->rowCount(), 1);
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    controller.refresh(true);
    ASSERT_EQ(controller.selectedJobNameLabel()->text(), QStringLiteral("Add remote 'mine'"));
    // The job has already finished and its output does not change, so neither can prompt the
    // update: only the monitor's state differs at the next refresh.
    job->monitor()->fail(QStringLiteral("failed"));
    controller.refresh(true);
    EXPECT_EQ(controller.selectedJobStatusTextField()->text(), QStringLiteral("failed"));
    EXPECT_TRUE(cell(controller, 0)->warningImageView()->isVisibleTo(&controller));
}

TEST_F(ActivityWindowTest, AJobItemShowsItsStateAndProgress)
{
    // This job is never scheduled and its body never runs. The test sets status and progress by
    // hand, so each step is exact and needs no waiting.
    auto job = std::make_shared<Job>(QStringLiteral("Fetch"), Job::logged | 6, [](const std::shared_ptr<JobMonitor>&) {});
    JobItem item(job);
    job->setStatus(Job::Status::running);
    job->monitor()->update(50, QStringLiteral("Receiving"), JobMonitorState::inProgress);
    // The item takes over the job's state only when update() is called, and isDirty tells whether
    // that call found a change.
    item.update();
    EXPECT_TRUE(item.isDirty);
    EXPECT_EQ(item.statusString, QStringLiteral("Receiving"));
    EXPECT_TRUE(item.isRunning);
    ActivityManagerTableCellView view;
    view.configure(item);
    // The bar moves there in an animation.
    EXPECT_TRUE(waitFor([&] { return qFuzzyCompare(view.progressIndicator()->value(), 52.5); }));
    // Nothing has changed since the last update, so this one clears isDirty.
    item.update();
    EXPECT_FALSE(item.isDirty);
    job->monitor()->fail(QStringLiteral("Fetch failed"));
    job->setStatus(Job::Status::finished);
    item.update();
    EXPECT_EQ(item.statusString, QStringLiteral("Fetch failed"));
    EXPECT_TRUE(item.isFailed);
    EXPECT_TRUE(item.duration.startsWith(QStringLiteral("Duration: ")));
}

// A running clone's row reads what git says of its progress, and follows it, as the status view
// does, instead of "running".
TEST_F(ActivityWindowTest, ARunningJobsRowFollowsGitsProgress)
{
    // Hands the turn back and forth: 1 means 17% is posted, 2 that the test has seen it, 3 that
    // 54% is posted, 4 that the test has seen that. The value 99 ends every wait.
    std::atomic<int> step{0};
    auto job = std::make_shared<Job>(QStringLiteral("Clone 'lib'"), Job::logged, [&](const std::shared_ptr<JobMonitor>& monitor) {
        monitor->update(17, QStringLiteral("Receiving objects: 17%"), JobMonitorState::inProgress);
        step = 1;
        step.wait(1);
        monitor->update(54, QStringLiteral("Receiving objects: 54%"), JobMonitorState::inProgress);
        int released = 2; // or given up by the test's end
        // Moves on to 3 only from 2. If the guard has already stored 99, that value stays and the
        // wait below returns at once; a plain store of 3 would overwrite it and leave the job
        // blocked for good.
        step.compare_exchange_strong(released, 3);
        step.wait(3);
        monitor->succeed(QStringLiteral("done"));
    });
    queue_->schedule(job);
    // Runs on every way out, a failed ASSERT included, so that the job is not left asleep in a
    // wait. The notify is needed because a waiting thread is not bound to notice a bare store.
    const auto release = qScopeGuard([&] {
        step = 99;
        step.notify_all();
    });
    ActivityManagerController controller(queue_, UserDefaults::standard());
    controller.show();
    const auto rowReads = [&](const QString& text) {
        return waitFor([&] {
            controller.refresh(true);
            // Early on the row may not exist yet, so a null cell counts as not yet matching.
            return cell(controller, 0) && cell(controller, 0)->jobDetailsTextField()->text() == text;
        });
    };
    ASSERT_TRUE(waitFor([&] { return step == 1; }));
    EXPECT_TRUE(rowReads("Receiving objects: 17%")) << cell(controller, 0)->jobDetailsTextField()->text().toStdString();
    step = 2;
    step.notify_all();
    // The job stores 3 only after posting 54%, so from here on the row can be expected to show the
    // new text.
    ASSERT_TRUE(waitFor([&] { return step == 3; }));
    EXPECT_TRUE(rowReads("Receiving objects: 54%")) << cell(controller, 0)->jobDetailsTextField()->text().toStdString();
    EXPECT_EQ(spokenRow(controller, 0), "Clone 'lib', Receiving objects: 54%");
    step = 4;
    step.notify_all();
    EXPECT_TRUE(rowReads("done"));
}

} // namespace
} // namespace krel::test
