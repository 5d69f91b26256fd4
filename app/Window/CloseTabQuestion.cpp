#include "Window/CloseTabQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Window/KrelWindowController.h"

#include <QPointer>

namespace krel {

void closeTabAsking(KrelWindowController* tab)
{
    if (!tab)
        return;
    std::vector<std::shared_ptr<Job>> running;
    if (tab->jobQueue())
        running = tab->jobQueue()->jobLogItems([](const Job& job) {
            // A push reaches others and may be refused: its end must be seen. Local work ends unseen
            // safely (a commit's message, say, is kept by the commit view).
            return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged
                   && job.name().startsWith(QLatin1String("Push"));
        });
    if (running.empty()) {
        tab->closeWindow();
        return;
    }
    QPointer<KrelWindowController> target(tab);
    Confirmation::ask(tab, QStringLiteral("closeRunningTabAlert"), "'" + running.front()->name() + "' is still running.",
                          QStringLiteral("Closing the tab does not stop it, but nothing will show how it ends."),
                          QStringLiteral("Close Tab"), [target] {
                              if (target)
                                  target->closeWindow();
                          });
}

} // namespace krel
