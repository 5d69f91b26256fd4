#include "Window/RunningWorkQuestion.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Sheets/KrelSheetController.h"
#include "Widgets/Layout/AboveOpenSheets.h"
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
    // The titles of the sheets that hold what the user typed and did not submit.
    QStringList typedIn;
    bool isEmpty() const { return names.isEmpty() && typedIn.isEmpty(); }
};

using Consequence = std::function<QString(const RunningWork&)>;

// `asker`, a sheet that asks before its own step, is not work that step would lose.
RunningWork runningWork(const std::vector<QPointer<KrelWindowController>>& tabs, const QWidget* asker)
{
    RunningWork work;
    for (KrelWindowController* tab : tabs) {
        if (!tab)
            continue;
        for (const KrelSheetController* sheet : tab->findChildren<KrelSheetController*>())
            if (sheet->isVisible() && !sheet->isAncestorOf(asker) && sheet != asker && sheet->holdsTypedInput()) {
                work.typedIn << sheet->windowTitle();
                if (!work.asking)
                    work.asking = tab;
            }
        if (!tab->jobQueue())
            continue;
        // The user's own git work is logged; the background refreshes and looks are not.
        for (const auto& job : tab->jobQueue()->jobLogItems([](const Job& job) {
                 return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged;
             })) {
            // The question may cover several repositories, or sit on another tab than the job's.
            work.names << QStringLiteral("%1 in \u201c%2\u201d").arg(job->name(), tab->title());
            work.jobs.push_back(job);
            work.asking = work.jobs.size() == 1 ? tab : work.asking;
        }
    }
    return work;
}

QString stillRunning(const QStringList& names)
{
    return names.size() == 1 ? names.front() + " is still running." : names.join(QStringLiteral(", ")) + " are still running.";
}

QString whatIsLeft(const RunningWork& work)
{
    QStringList said;
    if (!work.names.isEmpty())
        said << stillRunning(work.names);
    for (const QString& title : work.typedIn)
        said << QStringLiteral("\u201c%1\u201d holds what you typed.").arg(title);
    return said.join(u' ');
}

// The jobs' consequence, then what the sheets lose.
QString whatLeavingLoses(const RunningWork& work, const QString& ofJobs)
{
    QStringList said;
    if (!work.names.isEmpty())
        said << ofJobs;
    if (!work.typedIn.isEmpty())
        said << QStringLiteral("What you typed there is lost.");
    return said.join(u'\n');
}

QString whatStoppingLeaves(const Job& job)
{
    if (job.flags() & Job::sendsToRemote)
        return QStringLiteral("the remote may have taken part of what it sends; the next fetch reads the remote again.");
    if (job.flags() & Job::fetchesFromRemote)
        return QStringLiteral("the remote branches may be updated in part; the next fetch reads them again.");
    return QStringLiteral("what it was doing is left half done.");
}

QString stoppingConsequence(const RunningWork& work)
{
    QStringList left;
    for (const auto& job : work.jobs)
        left << whatStoppingLeaves(*job);
    left.removeDuplicates();
    if (left.size() == 1)
        return "Quitting stops the work: " + left.front();
    QStringList lines{QStringLiteral("Quitting stops the work:")};
    for (const auto& job : work.jobs)
        lines << job->name() + ": " + whatStoppingLeaves(*job);
    return lines.join(u'\n');
}

bool ask(const std::vector<KrelWindowController*>& tabs, const Consequence& consequence, const QString& leaveTitle,
         std::function<void()> leave, QWidget* on)
{
    const std::vector<QPointer<KrelWindowController>> watched(tabs.begin(), tabs.end());
    const QPointer<QWidget> asker(on);
    const RunningWork work = runningWork(watched, on);
    if (work.isEmpty())
        return true;
    QMessageBox* alert = Confirmation::ask(aboveOpenSheets(on ? on : work.asking), QStringLiteral("closeRunningTabAlert"),
                                           whatIsLeft(work), whatLeavingLoses(work, consequence(work)), leaveTitle,
                                           std::move(leave));
    if (!alert)
        return false;
    // The question follows the work: once the last of it has ended nothing is left to stop, and
    // the step goes ahead as asked, unless some of it failed: then the user stays to see why.
    QPointer<QAbstractButton> go;
    QPointer<QAbstractButton> stay;
    for (QAbstractButton* button : alert->buttons())
        (alert->buttonRole(button) == QMessageBox::AcceptRole ? go : stay) = button;
    auto asked = std::make_shared<std::vector<std::shared_ptr<Job>>>(work.jobs);
    const auto follow = [alert, go, stay, watched, asked, consequence, asker] {
        const RunningWork now = runningWork(watched, asker);
        for (const std::shared_ptr<Job>& job : now.jobs)
            if (std::find(asked->begin(), asked->end(), job) == asked->end())
                asked->push_back(job);
        if (!now.isEmpty()) {
            alert->setText(whatIsLeft(now));
            alert->setInformativeText(whatLeavingLoses(now, consequence(now)));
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

} // namespace

bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence, const QString& leaveTitle,
                      std::function<void()> leave, QWidget* on)
{
    return ask(tabs, [consequence](const RunningWork&) { return consequence; }, leaveTitle, std::move(leave), on);
}

bool nothingRunsOrAskBeforeStopping(const std::vector<KrelWindowController*>& tabs, const QString& leaveTitle,
                                    std::function<void()> leave)
{
    return ask(tabs, stoppingConsequence, leaveTitle, std::move(leave), nullptr);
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
