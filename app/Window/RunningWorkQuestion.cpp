#include "Window/RunningWorkQuestion.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Sheets/Confirmation.h"
#include "Sheets/KrelSheetController.h"
#include "Widgets/Layout/AboveOpenSheets.h"
#include "Window/KrelWindowController.h"

#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace krel {

namespace {

using Jobs = std::vector<std::shared_ptr<Job>>;
// The repository each asked job works on, as its tab names it; kept as long as its question.
using Repositories = std::unordered_map<const Job*, QString>;
using Sheets = std::vector<QPointer<const KrelSheetController>>;

template <typename List, typename Item>
bool holds(const List& list, const Item& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Where a way out looks for work: the sheets of its tabs, the jobs of its queues.
struct Scope {
    std::vector<QPointer<KrelWindowController>> tabs;
    // Every queue of the application when quitting: a closed tab's job runs on without its tab.
    bool allQueues = false;
    // A sheet that asks before its own step is not work that step would lose.
    QPointer<const QWidget> asker;

    std::vector<std::shared_ptr<JobQueue>> queues() const
    {
        if (allQueues)
            return JobQueue::all();
        std::vector<std::shared_ptr<JobQueue>> queues;
        for (KrelWindowController* tab : tabs)
            if (tab && tab->jobQueue())
                queues.push_back(tab->jobQueue());
        return queues;
    }
};

struct RunningWork {
    KrelWindowController* asking = nullptr;
    Jobs jobs;
    // The sheets that hold what the user typed and did not submit.
    Sheets typedIn;
    Repositories repositories;
    bool isEmpty() const { return jobs.empty() && typedIn.empty(); }
};

// What the user agreed to stop by quitting: the quit that follows does not ask about it again.
Jobs agreedToStop;
Sheets agreedToLose;

QPointer<QMessageBox> openQuestion;

RunningWork runningWork(const Scope& scope, bool leaveOutAgreed)
{
    RunningWork work;
    for (KrelWindowController* tab : scope.tabs) {
        if (!tab)
            continue;
        for (const KrelSheetController* sheet : tab->findChildren<KrelSheetController*>())
            if (sheet->isVisible() && !sheet->isAncestorOf(scope.asker) && sheet != scope.asker && sheet->holdsTypedInput()
                && !(leaveOutAgreed && holds(agreedToLose, sheet))) {
                work.typedIn.emplace_back(sheet);
                if (!work.asking)
                    work.asking = tab;
            }
    }
    for (const std::shared_ptr<JobQueue>& queue : scope.queues())
        // The user's own git work is logged; the background refreshes and looks are not.
        for (const auto& job : queue->jobLogItems([](const Job& job) {
                 return job.status() != Job::Status::finished && (job.flags() & (Job::logged | Job::background)) == Job::logged;
             })) {
            if (leaveOutAgreed && holds(agreedToStop, job))
                continue;
            KrelWindowController* jobsTab = nullptr;
            for (KrelWindowController* tab : scope.tabs)
                if (tab && tab->jobQueue() == queue)
                    jobsTab = tab;
            // The question goes to the tab of the first job, while it has one.
            if (work.jobs.empty() && jobsTab)
                work.asking = jobsTab;
            if (jobsTab || !job->repository().isEmpty())
                work.repositories[job.get()] =
                    jobsTab ? jobsTab->title() : RepositoryList::shared().distinguishedName(job->repository());
            work.jobs.push_back(job);
        }
    for (KrelWindowController* tab : scope.tabs)
        if (!work.asking && tab)
            work.asking = tab;
    return work;
}

// Each job with its repository: the question may cover several, or sit on another tab than the
// job's, or the job's tab may be gone.
QString names(const Jobs& jobs, const Repositories& repositories)
{
    QStringList named;
    for (const auto& job : jobs) {
        const auto found = repositories.find(job.get());
        const QString repository = found != repositories.end() ? found->second : QString();
        named << (repository.isEmpty() ? job->name() : QStringLiteral("%1 in \u201c%2\u201d").arg(job->name(), repository));
    }
    return named.join(QStringLiteral(", "));
}

QString stillRunning(const Jobs& jobs, const Repositories& repositories)
{
    return names(jobs, repositories) + (jobs.size() == 1 ? QStringLiteral(" is still running.") : QStringLiteral(" are still running."));
}

// The asked jobs once none runs any more: each that failed is said apart.
QString ended(const Jobs& asked, const Repositories& repositories)
{
    Jobs failed, done;
    for (const auto& job : asked)
        (job->monitor()->state() == JobMonitorState::failed ? failed : done).push_back(job);
    QStringList said;
    if (!done.empty())
        said << names(done, repositories) + (done.size() == 1 ? QStringLiteral(" has ended.") : QStringLiteral(" have ended."));
    if (!failed.empty())
        said << names(failed, repositories) + QStringLiteral(" failed.");
    return said.join(u' ');
}

QString whatIsLeft(const RunningWork& work, const Jobs& asked, const Repositories& repositories)
{
    QStringList said;
    if (!work.jobs.empty())
        said << stillRunning(work.jobs, repositories);
    else if (!asked.empty())
        said << ended(asked, repositories);
    for (const auto& sheet : work.typedIn)
        if (sheet)
            said << QStringLiteral("\u201c%1\u201d holds what you typed.").arg(sheet->windowTitle());
    return said.join(u' ');
}

using Consequence = std::function<QString(const RunningWork&)>;

// The jobs' consequence, then what the sheets lose.
QString whatLeavingLoses(const RunningWork& work, const Consequence& ofJobs)
{
    QStringList said;
    if (!work.jobs.empty())
        said << ofJobs(work);
    if (!work.typedIn.empty())
        said << QStringLiteral("What you typed there is lost.");
    if (said.isEmpty())
        said << QStringLiteral("Nothing is running any more.");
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

bool ask(const Scope& scope, const Consequence& consequence, bool stops, const QString& leaveTitle, std::function<void()> leave)
{
    const RunningWork work = runningWork(scope, stops);
    if (work.isEmpty())
        return true;
    // Answered, it stays until it is deleted: only a shown one waits.
    if (openQuestion && openQuestion->isVisible()) {
        openQuestion->raise();
        openQuestion->activateWindow();
        return false;
    }
    auto asked = std::make_shared<Jobs>(work.jobs);
    // Named as when they were seen running: a job's tab may be gone once it has ended.
    auto named = std::make_shared<Repositories>(work.repositories);
    // What the user agrees to is what the question shows when the answer comes.
    auto shown = std::make_shared<RunningWork>(work);
    auto agreed = [stops, shown, leave = std::move(leave)] {
        if (stops) {
            agreedToStop.insert(agreedToStop.end(), shown->jobs.begin(), shown->jobs.end());
            agreedToLose.insert(agreedToLose.end(), shown->typedIn.begin(), shown->typedIn.end());
        }
        if (leave)
            leave();
    };
    QWidget* on = scope.asker ? const_cast<QWidget*>(scope.asker.data()) : work.asking;
    // With no window left there is nowhere to ask, and nothing shows the work either.
    if (!on)
        return true;
    QMessageBox* alert = Confirmation::ask(aboveOpenSheets(on), QStringLiteral("closeRunningTabAlert"), whatIsLeft(work, *asked, *named),
                                           whatLeavingLoses(work, consequence), leaveTitle, std::move(agreed));
    if (!alert)
        return false;
    openQuestion = alert;
    // The question follows the work, and waits for its answer however the work ends.
    const auto follow = [alert, scope, stops, asked, named, shown, consequence] {
        RunningWork now = runningWork(scope, stops);
        for (const std::shared_ptr<Job>& job : now.jobs)
            if (!holds(*asked, job))
                asked->push_back(job);
        named->insert(now.repositories.begin(), now.repositories.end());
        alert->setText(whatIsLeft(now, *asked, *named));
        alert->setInformativeText(whatLeavingLoses(now, consequence));
        *shown = std::move(now);
    };
    for (const std::shared_ptr<JobQueue>& queue : scope.queues())
        QObject::connect(queue.get(), &JobQueue::jobsChanged, alert, follow, Qt::QueuedConnection);
    return false;
}

std::vector<QPointer<KrelWindowController>> watched(const std::vector<KrelWindowController*>& tabs)
{
    return {tabs.begin(), tabs.end()};
}

} // namespace

bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence, const QString& leaveTitle,
                      std::function<void()> leave, QWidget* on)
{
    return ask(Scope{watched(tabs), false, on}, [consequence](const RunningWork&) { return consequence; }, false, leaveTitle,
               std::move(leave));
}

bool nothingRunsOrAskBeforeStopping(const std::vector<KrelWindowController*>& tabs, const QString& leaveTitle,
                                    std::function<void()> leave)
{
    std::erase_if(agreedToStop, [](const std::shared_ptr<Job>& job) { return job->status() == Job::Status::finished; });
    std::erase_if(agreedToLose, [](const QPointer<const KrelSheetController>& sheet) { return !sheet; });
    return ask(Scope{watched(tabs), true, nullptr}, stoppingConsequence, true, leaveTitle, std::move(leave));
}

} // namespace krel
