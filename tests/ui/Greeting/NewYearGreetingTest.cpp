/*
 * Pins down which days count as New Year, which texts and pauses the greeting has, and how its job
 * starts, ends and stays away in an open tab. The first two tests call static functions with fixed
 * years; the fixture's tests set the static clock `today` and the static `timeScale`, then look
 * for the job in the tab's queue. The texts played are read from the progress messages of the
 * job's monitor. A flag in the `UserDefaults` handed to `applicationDidBecomeActive` keeps the
 * greeting from starting twice.
 */
#include "Greeting/NewYearGreeting.h"
#include "Greeting/ShowNewYearNotificationCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "ui/Window/WindowTestSupport.h"

#include <QMutex>

#include <chrono>

using namespace krel;
using namespace krel::test;
using namespace std::chrono_literals;

namespace {

// Jobs are picked out by this exact text, spaces included. With a mismatch the checks that expect
// no greeting would pass without proving anything.
const QString greetingJobName = QStringLiteral("☆          ☆          ☆");

TEST(NewYearGreeting, PlaysFromNewYearsEveThroughTheSeventhOfJanuary)
{
    // The greeting for 2026 begins in the year before. The last days of December 2024 and of 2026
    // show that the year counts, not just day and month.
    const struct {
        QDate day;
        bool greets;
    } days[] = {
        {QDate(2025, 12, 30), false}, {QDate(2025, 12, 31), true}, {QDate(2026, 1, 1), true},
        {QDate(2026, 1, 7), true},    {QDate(2026, 1, 8), false},  {QDate(2024, 12, 31), false},
        {QDate(2026, 12, 31), false},
    };
    for (const auto& [day, greets] : days)
        EXPECT_EQ(NewYearGreeting::isNewYearTime(2026, day), greets) << day.toString(Qt::ISODate).toStdString();
}

TEST(NewYearGreeting, TheSequenceHasItsTextsAndPauses)
{
    const auto started = ShowNewYearNotificationCommand::steps(2026, false, QString());
    ASSERT_EQ(started.size(), 31);
    std::chrono::milliseconds total{0};
    for (const auto& step : started)
        total += step.pause;
    // The sum also covers the steps that the table below leaves out, so a pause changed there is
    // noticed as well.
    EXPECT_EQ(total, 61s);
    using Step = ShowNewYearNotificationCommand::Step;
    const struct {
        int index;
        Step step;
    } expected[] = {
        {0, {"🎉", 3000ms}},
        {3, {" ", 500ms}},
        {6, {"🎅  🎄  🎅", 500ms}},
        {14, {"🎅  🎄  🎄  🎄  🎄  🎄  🎄  🎄  🎄  🎄  🎅", 1500ms}},
        {15, {"Hi!", 3000ms}},
        {17, {"⛄️ 2026 has just started!", 3000ms}},
        {24, {"⛄️ May 2026 bring health, peace, and fortune!", 3000ms}},
        {25, {"🎁 Happy New Year! 🎁", 4000ms}},
        {27, {"OK, it's time to work…", 3000ms}},
        {30, {"Don't tell anybody krels talk to you", 3000ms}},
    };
    for (const auto& [index, step] : expected)
        EXPECT_EQ(started[index], step) << index;

    // The eve and the name change texts in place: the same indexes, 17 and 25, hold the other
    // wording.
    const auto eve = ShowNewYearNotificationCommand::steps(2026, true, QStringLiteral("Ada"));
    EXPECT_EQ(eve[17].message, "⛄️ It’s 2026 somewhere…");
    EXPECT_EQ(eve[25].message, "🎁 Happy New Year Ada! 🎁");
}

// A tab with one commit whose window is active, since the greeting needs a repository in front.
class GreetingTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        repo_.commit("first", {{"a.txt", "a"}});
        tab_ = open(repo_.path());
        ASSERT_TRUE(tab_);
        MainWindow* window = tab_->mainWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        // Both are statics that outlive the case; left as a test set them, they would reach later
        // cases of the process.
        NewYearGreeting::today = [] { return QDate::currentDate(); };
        ShowNewYearNotificationCommand::timeScale = 1.0;
        WindowTest::TearDown();
    }
    std::vector<std::shared_ptr<Job>> greetingJobs() const
    {
        // The log still holds jobs that have finished, so a count of one after the end means that
        // no second job was started.
        return tab_->jobQueue()->jobLogItems([](const Job& job) { return job.name() == greetingJobName; });
    }
    static bool finished(const std::shared_ptr<Job>& job) { return job->status() == Job::Status::finished; }

    TestRepo repo_;
    KrelWindowController* tab_ = nullptr;
    TempDir store_;
};

TEST_F(GreetingTest, StartsOnceOnlyInsideTheDaysAndPlaysTheEveSequence)
{
    const QString ini = QString::fromStdString(store_.file("Krel.ini"));
    UserDefaults defaults(ini);
    ShowNewYearNotificationCommand::timeScale = 0.001;
    // The days right before and right after the range. The flag must stay unset, or the greeting
    // would be used up before its time.
    for (const QDate& outside : {QDate(2025, 12, 30), QDate(2026, 1, 8)}) {
        NewYearGreeting::today = [outside] { return outside; };
        NewYearGreeting::applicationDidBecomeActive(defaults);
        EXPECT_TRUE(greetingJobs().empty());
        EXPECT_FALSE(defaults.value(PreferenceKey::congratulationsDone2026));
    }

    NewYearGreeting::today = [] { return QDate(2025, 12, 31); };
    NewYearGreeting::applicationDidBecomeActive(defaults);
    EXPECT_TRUE(defaults.value(PreferenceKey::congratulationsDone2026));
    const auto jobs = greetingJobs();
    ASSERT_EQ(jobs.size(), 1u);
    QMutex mutex;
    QStringList shown;
    // The direct connection runs the slot in whichever thread reports progress, so `shown` is
    // guarded by the mutex.
    QObject::connect(jobs[0]->monitor().get(), &JobMonitor::progressChanged, jobs[0]->monitor().get(),
                     [&, monitor = jobs[0]->monitor().get()] {
                         QMutexLocker lock(&mutex);
                         // A change signalled without a new text is not listed twice.
                         if (shown.isEmpty() || shown.last() != monitor->progressMessage())
                             shown.append(monitor->progressMessage().value_or(QString()));
                     }, Qt::DirectConnection);
    ASSERT_TRUE(waitFor([&] { return finished(jobs[0]); }));
    QMutexLocker lock(&mutex);
    // The first texts may have gone by before the watch was set up.
    EXPECT_TRUE(shown.contains("⛄️ It’s 2026 somewhere…"));
    EXPECT_TRUE(shown.contains("🎁 Happy New Year Krel Test! 🎁"));
    EXPECT_EQ(shown.last(), "Don't tell anybody krels talk to you");
    lock.unlock();

    // Not again, neither now nor after a restart with the same store.
    NewYearGreeting::applicationDidBecomeActive(defaults);
    UserDefaults restarted(ini);
    NewYearGreeting::applicationDidBecomeActive(restarted);
    EXPECT_EQ(greetingJobs().size(), 1u);
}

TEST_F(GreetingTest, NothingStartsWithoutARepositoryInFront)
{
    UserDefaults defaults(QString::fromStdString(store_.file("Krel.ini")));
    NewYearGreeting::today = [] { return QDate(2026, 1, 1); };
    // The day is inside the range, so only the hidden window can hold the greeting back.
    tab_->mainWindow()->hide();
    NewYearGreeting::applicationDidBecomeActive(defaults);
    EXPECT_FALSE(defaults.value(PreferenceKey::congratulationsDone2026));
    EXPECT_TRUE(greetingJobs().empty());
}

TEST_F(GreetingTest, CancellingTheJobStopsTheSequence)
{
    NewYearGreeting::today = [] { return QDate(2026, 1, 1); };
    // Called directly, past the checks of day and flag. The time scale stays at 1.0, so the first
    // text stands for three seconds, long enough to cancel during it.
    const std::shared_ptr<Job> job = ShowNewYearNotificationCommand::execute(tab_->repositoryController(), 2026);
    ASSERT_TRUE(job);
    ASSERT_TRUE(waitFor([&] { return job->monitor()->progressMessage() == QStringLiteral("🎉"); }));
    job->monitor()->cancel();
    // Ended as cancelled, before the sequence's later texts.
    ASSERT_TRUE(waitFor([&] { return finished(job); }));
    // A cancelled job gets the status finished too; the monitor's state tells the two ends apart.
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled);
    EXPECT_NE(job->monitor()->progressMessage(), QStringLiteral("🎉 🎉 🎉"));
}

} // namespace
