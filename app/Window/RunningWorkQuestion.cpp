#include "Window/RunningWorkQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Window/KrelWindowController.h"

#include <QPointer>

namespace krel {

bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence, const QString& leaveTitle,
                      std::function<void()> leave, QWidget* on)
{
    KrelWindowController* asking = nullptr;
    QStringList running;
    for (KrelWindowController* tab : tabs) {
        if (!tab || !tab->jobQueue())
            continue;
        // The user's own git work is logged; the background refreshes and looks are not.
        for (const auto& job : tab->jobQueue()->jobLogItems([](const Job& job) {
                 return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged;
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
    Confirmation::ask(on ? on : asking, QStringLiteral("closeRunningTabAlert"), message, consequence, leaveTitle, std::move(leave));
    return false;
}

void closeTabAsking(KrelWindowController* tab)
{
    if (!tab)
        return;
    QPointer<KrelWindowController> target(tab);
    if (nothingRunsOrAsk({tab}, QStringLiteral("Closing the tab does not stop the work, but nothing will show how it ends."),
                         QStringLiteral("Close Tab"), [target] {
                             if (target)
                                 target->closeWindow();
                         }))
        tab->closeWindow();
}

} // namespace krel
