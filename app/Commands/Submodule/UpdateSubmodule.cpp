/*
 * Moves submodules to their recorded commits, asking first when commits would be left on no
 * branch. execute and executeThen wrap their follow-up in a completion and go through
 * askThenSchedule, which has lossOf collect the losses away from the interface and then calls
 * schedule, directly or after the user's answer. The later steps look the host up again through a
 * weak reference, since the tab may be gone by then. The submodule list travels along as a copy in
 * the lambdas.
 */
#include "Commands/Submodule/UpdateSubmodule.h"

#include "Git/Commands/Submodules/LeftBehind.h"
#include "Jobs/OffInterface.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/LossConfirmation.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace krel::UpdateSubmodule {

namespace {

// Updating may check a submodule out for the first time.
void showFailureAndRefresh(SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor)
{
    CommandSupport::showFailureAndRefresh(Subdomain{Subdomain::workingCopy, Subdomain::submodules},
                                          RefreshSelection::keep(), true)(host, outcome, monitor);
}

QString countOf(size_t count)
{
    // Always plural, so callers word a single submodule themselves: 3 gives "3 submodules".
    return QString::number(count) + QStringLiteral(" submodules");
}

void schedule(SheetHost& host, const std::vector<Submodule>& submodules, CommandSupport::JobCompletion completion)
{
    // Looked up again although askThenSchedule has checked it, because the loss check and the
    // question may have taken a while in between.
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const QString name = submodules.size() == 1 ? QStringLiteral("Updating submodule") : "Updating " + countOf(submodules.size());
    // A lone submodule is labelled with the last component of its path, so "libs/core" shows as
    // "core"; three of them show as "3 submodules".
    const QString label = submodules.size() == 1 ? QFileInfo(submodules.front().path).fileName() : countOf(submodules.size());
    CommandSupport::scheduleJob(
        host, name,
        [module = document->gitModule(), submodules, label](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, label, JobMonitorState::inProgress);
            return git::submodules::update(*module, submodules, monitor);
        },
        std::move(completion));
}

// Asks git now: the one alert naming what the update leaves on no branch, if it leaves anything.
GitResult<std::optional<LossConfirmation::Alert>> lossOf(const GitModule& module, const std::vector<Submodule>& submodules)
{
    git::loss::Loss lost;
    QStringList losing;
    for (const Submodule& submodule : submodules) {
        const auto loss = git::submodules::lossOfUpdate(module, submodule.path);
        // One submodule that cannot be examined fails the whole check, so the question never rests
        // on a partial list.
        if (!loss.ok())
            return loss.error();
        if (loss.value().isEmpty())
            continue;
        // Only submodules that lose something are named. If a loses nothing, b two commits and c
        // one, the text reads "Updating 'b', 'c'" and lost holds three commits.
        losing << "'" + submodule.path + "'";
        lost.commits.insert(lost.commits.end(), loss.value().commits.begin(), loss.value().commits.end());
    }
    return LossConfirmation::alertFor(lost, {.kind = git::loss::StepKind::updateSubmodule},
                                      {"Updating " + losing.join(QStringLiteral(", ")), QObject::tr("Update"), {}, {},
                                       QObject::tr("Updating checks out the commit the repository records.")});
}

// An update moves a submodule off its checked-out commit: commits that only that one reaches
// would be left on no branch, so they are named first, with Cancel the safe answer.
void askThenSchedule(SheetHost& host, const std::vector<Submodule>& submodules, CommandSupport::JobCompletion completion)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    QWidget* parent = host.sheetParent();
    // Work of no window (no parent) goes on all the same; a parent gone by then drops the answer.
    runOffInterface(
        parent ? static_cast<QObject*>(parent) : QCoreApplication::instance(),
        [module = document->gitModule(), submodules] { return lossOf(*module, submodules); },
        [target = WeakSheetHost(host), at = QPointer(parent), submodules,
         completion = std::move(completion)](const GitResult<std::optional<LossConfirmation::Alert>>& alert) {
            // Null when the tab went away while git was at work; then nothing is shown and nothing
            // is updated.
            SheetHost* host = target.get();
            if (!host)
                return;
            // Three ways on: a failed check shows its error and starts no update, no alert means
            // nothing is lost and the job starts at once, and otherwise the user decides.
            if (!alert.ok())
                host->repositoryDocument()->showError(alert.error());
            else if (!alert.value())
                schedule(*host, submodules, completion);
            else
                LossConfirmation::ask(at, *alert.value(), [target, submodules, completion] {
                    // The question can stay open for as long as the user likes, so the host is
                    // checked once more before the job starts. The inner lambda holds its own
                    // copies because the outer callback may have ended by then.
                    if (SheetHost* host = target.get())
                        schedule(*host, submodules, completion);
                });
        });
}

} // namespace

void execute(SheetHost& host, const std::vector<Submodule>& submodules, Completion completion)
{
    askThenSchedule(host, submodules, [completion](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
        // An empty std::function tests false, which is how the default argument selects the usual
        // failure display and refresh.
        if (completion) {
            completion(outcome);
            return;
        }
        showFailureAndRefresh(host, outcome, monitor);
    });
}

void executeThen(SheetHost& host, const std::vector<Submodule>& submodules, std::function<void()> afterwards)
{
    askThenSchedule(host, submodules, [afterwards](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
        showFailureAndRefresh(host, outcome, monitor);
        // Called without a test, unlike the completion in execute, so callers must pass a real
        // function: an empty std::function throws when called.
        afterwards();
    });
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    // An empty list would otherwise give an entry reading "Update 0 submodules".
    if (!menu || submodules.empty())
        return;
    const QString title = submodules.size() == 1 ? "Update '" + submodules.front().path + "'" : "Update " + countOf(submodules.size());
    // The menu is both parent and context of the action, so the entry goes when the menu does. The
    // list is copied because the caller's vector need not live until the click, and the host is
    // held weakly for the same reason.
    menu->addAction(title, menu, [target = WeakSheetHost(host), submodules] {
        if (target)
            execute(*target.get(), submodules);
    });
}

} // namespace krel::UpdateSubmodule
