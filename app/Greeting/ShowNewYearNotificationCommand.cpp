/*
 * Plays a timed sequence of messages as a job whose progress text is the greeting. execute()
 * schedules the job on the repository's queue; once it runs, play() gets the sequence from steps()
 * and posts one message after another to the monitor, pausing after each. The pauses wait on a
 * signal raised by the monitor's cancelation action, so a cancel need not wait for the current
 * step to run out.
 */
#include "Greeting/ShowNewYearNotificationCommand.h"

#include "Git/Commands/Config/Config.h"
#include "Greeting/NewYearGreeting.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"

#include <condition_variable>
#include <mutex>

namespace krel {

namespace {

using namespace std::chrono_literals;

const QString jobName = QStringLiteral("☆          ☆          ☆");

// A failed lookup gives an empty name, for which steps() picks the wish without a name.
QString globalUserName()
{
    const auto name = git::config::global(QStringLiteral("user.name"));
    return name.ok() ? name.value() : QString();
}

// Wakes a pause as soon as the job is cancelled.
struct CancelSignal {
    std::mutex mutex;
    std::condition_variable changed;
    // Stays true once set, so a cancel that arrives between two pauses is noticed by the next one.
    bool canceled = false;

    // False when cancelled before the pause ran out.
    bool pause(std::chrono::milliseconds length)
    {
        std::unique_lock lock(mutex);
        // wait_for returns the value of the predicate, so a spurious wake-up does not end the
        // pause and an earlier cancel ends it at once. With a length of zero this is a plain check
        // of the flag.
        return !changed.wait_for(lock, length, [this] { return canceled; });
    }
};

} // namespace

QList<ShowNewYearNotificationCommand::Step> ShowNewYearNotificationCommand::steps(int year, bool newYearsEve,
                                                                                  const QString& name)
{
    const QString yearText = QString::number(year);
    QList<Step> sequence{{QStringLiteral("🎉"), 3000ms},
                         {QStringLiteral("🎉 🎉 🎉"), 1000ms},
                         {QStringLiteral("🎉   🎉   🎉"), 1000ms},
                         {QStringLiteral(" "), 500ms},
                         {QStringLiteral("🎅"), 500ms},
                         {QStringLiteral("🎅 🎅"), 500ms}};
    // Nine frames, each with one more tree than the last. Eight of them last 500 ms and the ninth
    // 1500 ms, 5.5 seconds together.
    for (int trees = 1; trees <= 9; ++trees)
        sequence.append(Step{QStringLiteral("🎅") + QStringLiteral("  🎄").repeated(trees) + QStringLiteral("  🎅"),
                         trees == 9 ? 1500ms : 500ms});
    sequence += QList<Step>{{QStringLiteral("Hi!"), 3000ms},
                     {QStringLiteral("I was asked to deliver a message…"), 3000ms},
                     {newYearsEve ? QStringLiteral("⛄️ It’s ") + yearText + QStringLiteral(" somewhere…")
                                  : QStringLiteral("⛄️ ") + yearText + QStringLiteral(" has just started!"),
                      3000ms},
                     {QStringLiteral("⛄️ Time goes by 🙂"), 3000ms},
                     {QStringLiteral("⛄️ I wish you a great year!"), 3000ms},
                     {QStringLiteral("⛄️ May your code have no bugs! 🐞"), 3000ms},
                     {QStringLiteral("⛄️ May branches merge on the first try"), 3000ms},
                     {QStringLiteral("⛄️ May CI be green ✅"), 3000ms},
                     {QStringLiteral("⛄️ May your servers work stable! 💻"), 3000ms},
                     {QStringLiteral("⛄️ May ") + yearText + QStringLiteral(" bring health, peace, and fortune!"), 3000ms},
                     {name.isEmpty() ? QStringLiteral("🎁 Happy New Year! 🎁")
                                     : QStringLiteral("🎁 Happy New Year ") + name + QStringLiteral("! 🎁"),
                      4000ms},
                     {QStringLiteral("Sincerely, your Krel"), 3000ms},
                     {QStringLiteral("OK, it's time to work…"), 3000ms},
                     {QStringLiteral("Pull. Push. Cry. Repeat."), 3000ms},
                     {QStringLiteral("And yeah… I forgot the most important one"), 3000ms},
                     {QStringLiteral("Don't tell anybody krels talk to you"), 3000ms}};
    return sequence;
}

std::shared_ptr<Job> ShowNewYearNotificationCommand::execute(RepositoryController* controller, int year)
{
    // Without a controller or a queue nothing is scheduled and the caller gets null.
    const std::shared_ptr<JobQueue> queue = controller ? controller->document()->jobQueue() : nullptr;
    if (!queue)
        return nullptr;
    // Settled when the job is created, not when it plays. On 31 December 2025 with year 2026 the
    // years differ, so the text says it is 2026 "somewhere"; from 1 January it says the year has
    // started.
    const bool newYearsEve = NewYearGreeting::today().year() != year;
    // Logged as well as activatable: the status view only shows jobs of the log.
    auto job = std::make_shared<Job>(jobName, Job::logged | Job::activatable,
                                     [year, newYearsEve](const std::shared_ptr<JobMonitor>& monitor) {
                                         play(monitor, year, newYearsEve);
                                     });
    // The job captures only the year and the flag, so it holds no pointer to the controller.
    queue->schedule(job);
    return job;
}

void ShowNewYearNotificationCommand::play(const std::shared_ptr<JobMonitor>& monitor, int year, bool newYearsEve)
{
    // Owned jointly with the cancelation action, so the signal stays valid for whichever of the
    // two finishes last.
    auto cancel = std::make_shared<CancelSignal>();
    monitor->setCancelationAction([cancel] {
        {
            // The flag has to change under the mutex; otherwise the notification could fall
            // between the waiter's check and its sleep and be lost.
            std::lock_guard lock(cancel->mutex);
            cancel->canceled = true;
        }
        cancel->changed.notify_all();
    });
    const QString name = globalUserName();
    for (const Step& step : steps(year, newYearsEve, name)) {
        // Also covers a cancel from before the action was installed, which may not have raised the
        // signal.
        if (monitor->isCanceled())
            break;
        monitor->update(0, step.message, JobMonitorState::inProgress);
        // The cast drops any fraction of a millisecond left by the scaling.
        if (!cancel->pause(std::chrono::duration_cast<std::chrono::milliseconds>(step.pause * timeScale)))
            break;
    }
    // The local pointer still holds the signal, so its flag can be read below after the action is
    // removed.
    monitor->setCancelationAction({});
    // A step that was set while the cancel came in must not leave the job looking alive.
    if (!cancel->pause(std::chrono::milliseconds(0)))
        monitor->setState(JobMonitorState::canceled);
}

} // namespace krel
