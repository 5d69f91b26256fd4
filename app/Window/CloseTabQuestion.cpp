/*
 * Holds back a close while the tabs concerned still run git jobs the user started.
 * nothingRunsOrAsk collects the job names through runningWork: with none it returns true and the
 * caller closes by itself, otherwise it puts up an alert, returns false and leaves the closing to
 * the callback. While the alert is up, changes in the tabs' job queues refresh its text or press
 * its accept button. closeTabAsking does this for a single tab and counts only jobs that reach a
 * remote.
 */
#include "Window/CloseTabQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Window/KrelWindowController.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

namespace krel {

namespace {

bool reachesARemote(const Job& job)
{
    // A match on the start of the name, case included: "Push main" counts, "Commit" does not.
    for (const char* name : {"Push", "Fetch", "Pull"})
        if (job.name().startsWith(QLatin1String(name)))
            return true;
    return false;
}

struct RunningWork {
    KrelWindowController* asking = nullptr;
    QStringList names;
};

// Names come in the order of the tabs; the first tab with a match becomes the one the alert is
// asked from.
RunningWork runningWork(const std::vector<QPointer<KrelWindowController>>& tabs, RunningJobs asked)
{
    RunningWork work;
    for (KrelWindowController* tab : tabs) {
        if (!tab || !tab->jobQueue())
            continue;
        // The user's own git work is logged; the background refreshes and looks are not.
        for (const auto& job : tab->jobQueue()->jobLogItems([asked](const Job& job) {
                 // Comparing the masked flags with logged alone needs background to be clear: a
                 // job with both flags is left out.
                 return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged
                        && (asked == RunningJobs::all || reachesARemote(job));
             })) {
            work.names << job->name();
            if (!work.asking)
                work.asking = tab;
        }
    }
    return work;
}

QString stillRunning(const QStringList& names)
{
    return names.size() == 1 ? names.front() + " is still running." : names.join(QStringLiteral(", ")) + " are still running.";
}

} // namespace

bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, RunningJobs asked, const QString& consequence,
                      const QString& closeTitle, std::function<void()> closeLater)
{
    // Tabs may be destroyed while the alert is open; their pointers then turn null and runningWork
    // skips them.
    const std::vector<QPointer<KrelWindowController>> watched(tabs.begin(), tabs.end());
    const RunningWork work = runningWork(watched, asked);
    if (work.names.isEmpty())
        return true;
    QMessageBox* alert = Confirmation::ask(work.asking, QStringLiteral("closeRunningTabAlert"), stillRunning(work.names),
                                           consequence, closeTitle, std::move(closeLater));
    if (!alert)
        return false;
    // The question follows the work: once the last of it has ended nothing is left to stop, and
    // the close goes ahead as asked.
    QPointer<QAbstractButton> close;
    for (QAbstractButton* button : alert->buttons())
        if (alert->buttonRole(button) == QMessageBox::AcceptRole)
            close = button;
    const auto follow = [alert, close, watched, asked] {
        const RunningWork now = runningWork(watched, asked);
        if (now.names.isEmpty()) {
            if (close)
                close->click();
            return;
        }
        alert->setText(stillRunning(now.names));
    };
    // The alert is the context object, so these connections end with it. Queued, so that the click
    // never closes a tab from inside its own queue's signal.
    for (KrelWindowController* tab : tabs)
        if (tab && tab->jobQueue())
            QObject::connect(tab->jobQueue().get(), &JobQueue::jobsChanged, alert, follow, Qt::QueuedConnection);
    return false;
}

void closeTabAsking(KrelWindowController* tab)
{
    if (!tab)
        return;
    QPointer<KrelWindowController> target(tab);
    if (nothingRunsOrAsk({tab}, RunningJobs::reachingARemote, QStringLiteral("Closing the tab does not stop the work, but nothing will show how it ends."),
                         QStringLiteral("Close Tab"), [target] {
                             if (target)
                                 target->closeWindow();
                         }))
        tab->closeWindow();
}

} // namespace krel
