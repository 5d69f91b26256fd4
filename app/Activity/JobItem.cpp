/*
 * Turns a job's live state into the texts and flags one row shows, and notes whether they changed.
 * update() compares each value with the one kept from the last call and rewrites just what
 * differs, setting isDirty. The status text is rebuilt as a whole from the job's status and its
 * monitor's state, after the name, progress and times.
 */
#include "Activity/JobItem.h"

#include <QDateTime>
#include <QLocale>

namespace krel {

QString runningTime(const Job& job)
{
    const auto start = job.startTime();
    // The guard makes the text empty when the job ends, which update() sees as a change, so the
    // row gives up the running time.
    if (!start || !(job.flags() & Job::logged) || job.status() != Job::Status::running)
        return QString();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Job::Clock::now() - *start).count();
    // Minutes are not split into hours and seconds are padded to two digits: 125 seconds give
    // "2:05", 3725 give "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

void JobItem::update()
{
    // The flag covers one call only: a caller must read it before the next update() clears it.
    isDirty = false;
    if (job->name() != name) {
        name = job->name();
        isDirty = true;
    }
    const auto& monitor = job->monitor();
    if (const auto current = monitor->progress(); current != progress) {
        progress = current;
        isDirty = true;
    }
    if (const auto finish = job->finishTime(); finish != finishTime) {
        finishTime = finish;
        finished = finish ? QLocale().toString(QDateTime::fromSecsSinceEpoch(Job::Clock::to_time_t(*finish)).time(),
                                               QLocale::ShortFormat)
                          : QString();
        const auto start = job->startTime();
        duration = start && finish
                       ? QString::asprintf("Duration: %.3fs", std::chrono::duration<double>(*finish - *start).count())
                       : QString();
        isDirty = true;
    }
    if (const QString running = runningTime(*job); running != runningFor) {
        runningFor = running;
        isDirty = true;
    }
    const Job::Status currentStatus = job->status();
    const JobMonitorState currentState = monitor->state();
    // A running job reads as git's progress says ("Receiving objects: 17%"), as the status view does.
    const std::optional<QString> message = monitor->progressMessage();
    // The message counts only while the row reads as running; otherwise new progress messages
    // would redraw a row that shows "canceling...".
    if (currentStatus == status && currentState == monitorState && (!isRunning || message == runningMessage))
        return;
    runningMessage = message;
    status = currentStatus;
    monitorState = currentState;
    isRunning = false;
    isFailed = false;
    statusString.clear();
    isDirty = true;
    switch (status) {
    case Job::Status::finished:
        switch (monitorState) {
        case JobMonitorState::succeeded:
            statusString = monitor->progressMessage().value_or(QString());
            break;
        case JobMonitorState::failed:
            statusString = monitor->progressMessage().value_or(QStringLiteral("failed"));
            isFailed = true;
            break;
        case JobMonitorState::canceled:
            statusString = QStringLiteral("canceled");
            isFailed = true;
            break;
        // A finished job whose monitor still says inProgress shows no text and no failure.
        case JobMonitorState::inProgress:
            break;
        }
        break;
    case Job::Status::running:
        if (monitorState == JobMonitorState::canceled) {
            statusString = QStringLiteral("canceling...");
        } else {
            statusString = message && !message->isEmpty() ? *message : QStringLiteral("running");
            isRunning = true;
        }
        break;
    case Job::Status::pending:
        break;
    }
}

} // namespace krel
