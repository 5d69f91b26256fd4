#include "Window/CloseTabQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Window/KrelWindowController.h"

#include <QPointer>

namespace krel {

namespace {

bool reachesARemote(const Job& job)
{
    for (const char* name : {"Push", "Fetch", "Pull"})
        if (job.name().startsWith(QLatin1String(name)))
            return true;
    return false;
}

} // namespace

bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, RunningJobs asked, const QString& consequence,
                      const QString& closeTitle, std::function<void()> closeLater)
{
    KrelWindowController* asking = nullptr;
    QStringList running;
    for (KrelWindowController* tab : tabs) {
        if (!tab || !tab->jobQueue())
            continue;
        // The user's own git work is logged; the background refreshes and looks are not.
        for (const auto& job : tab->jobQueue()->jobLogItems([asked](const Job& job) {
                 return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged
                        && (asked == RunningJobs::all || reachesARemote(job));
             })) {
            running << job->name();
            if (!asking)
                asking = tab;
        }
    }
    if (running.isEmpty())
        return true;
    const QString message = running.size() == 1 ? running.front() + " is still running."
                                                : running.join(QStringLiteral(", ")) + " are still running.";
    Confirmation::ask(asking, QStringLiteral("closeRunningTabAlert"), message, consequence, closeTitle, std::move(closeLater));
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
