#include "Window/RunningWorkQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Window/KrelWindowController.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

namespace krel {

namespace {

struct RunningWork {
    KrelWindowController* asking = nullptr;
    QStringList names;
};

RunningWork runningWork(const std::vector<QPointer<KrelWindowController>>& tabs)
{
    RunningWork work;
    for (KrelWindowController* tab : tabs) {
        if (!tab || !tab->jobQueue())
            continue;
        // The user's own git work is logged; the background refreshes and looks are not.
        for (const auto& job : tab->jobQueue()->jobLogItems([](const Job& job) {
                 return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged;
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

bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence, const QString& leaveTitle,
                      std::function<void()> leave, QWidget* on)
{
    const std::vector<QPointer<KrelWindowController>> watched(tabs.begin(), tabs.end());
    const RunningWork work = runningWork(watched);
    if (work.names.isEmpty())
        return true;
    QMessageBox* alert = Confirmation::ask(on ? on : work.asking, QStringLiteral("closeRunningTabAlert"),
                                           stillRunning(work.names), consequence, leaveTitle, std::move(leave));
    if (!alert)
        return false;
    // The question follows the work: once the last of it has ended nothing is left to stop, and
    // the step goes ahead as asked.
    QPointer<QAbstractButton> go;
    for (QAbstractButton* button : alert->buttons())
        if (alert->buttonRole(button) == QMessageBox::AcceptRole)
            go = button;
    const auto follow = [alert, go, watched] {
        const RunningWork now = runningWork(watched);
        if (now.names.isEmpty()) {
            if (go)
                go->click();
            return;
        }
        alert->setText(stillRunning(now.names));
    };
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
    if (nothingRunsOrAsk({tab}, QStringLiteral("Closing the tab does not stop the work, but nothing will show how it ends."),
                         QStringLiteral("Close Tab"), [target] {
                             if (target)
                                 target->closeWindow();
                         }))
        tab->closeWindow();
}

} // namespace krel
