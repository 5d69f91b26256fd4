#include "Window/RunningWorkQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Window/KrelWindowController.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace krel {

namespace {

struct RunningWork {
    KrelWindowController* asking = nullptr;
    QStringList names;
    std::vector<std::shared_ptr<Job>> jobs;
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
            work.jobs.push_back(job);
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
    // the step goes ahead as asked, unless some of it failed: then the user stays to see why.
    QPointer<QAbstractButton> go;
    QPointer<QAbstractButton> stay;
    for (QAbstractButton* button : alert->buttons())
        (alert->buttonRole(button) == QMessageBox::AcceptRole ? go : stay) = button;
    auto asked = std::make_shared<std::vector<std::shared_ptr<Job>>>(work.jobs);
    const auto follow = [alert, go, stay, watched, asked] {
        const RunningWork now = runningWork(watched);
        for (const std::shared_ptr<Job>& job : now.jobs)
            if (std::find(asked->begin(), asked->end(), job) == asked->end())
                asked->push_back(job);
        if (!now.names.isEmpty()) {
            alert->setText(stillRunning(now.names));
            return;
        }
        const bool failed = std::any_of(asked->begin(), asked->end(), [](const std::shared_ptr<Job>& job) {
            return job->monitor()->state() == JobMonitorState::failed;
        });
        if (QAbstractButton* answer = failed ? stay : go)
            answer->click();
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
