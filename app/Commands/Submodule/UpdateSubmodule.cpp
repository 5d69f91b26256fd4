#include "Commands/Submodule/UpdateSubmodule.h"

#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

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
    return QString::number(count) + QStringLiteral(" submodules");
}

void schedule(SheetHost& host, const std::vector<Submodule>& submodules, CommandSupport::JobCompletion completion)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const QString name = submodules.size() == 1 ? QStringLiteral("Updating submodule") : "Updating " + countOf(submodules.size());
    const QString label = submodules.size() == 1 ? QFileInfo(submodules.front().path).fileName() : countOf(submodules.size());
    CommandSupport::scheduleJob(
        host, name,
        [module = document->gitModule(), submodules, label](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, label, JobMonitorState::inProgress);
            return git::submodules::update(*module, submodules, monitor);
        },
        std::move(completion));
}

} // namespace

void execute(SheetHost& host, const std::vector<Submodule>& submodules, Completion completion)
{
    schedule(host, submodules, [completion](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
        if (completion) {
            completion(outcome);
            return;
        }
        showFailureAndRefresh(host, outcome, monitor);
    });
}

void executeThen(SheetHost& host, const std::vector<Submodule>& submodules, std::function<void()> afterwards)
{
    schedule(host, submodules, [afterwards](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
        showFailureAndRefresh(host, outcome, monitor);
        afterwards();
    });
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    if (!menu || submodules.empty())
        return;
    const QString title = submodules.size() == 1 ? "Update '" + submodules.front().path + "'" : "Update " + countOf(submodules.size());
    menu->addAction(title, menu, [target = WeakSheetHost(host), submodules] {
        if (target)
            execute(*target.get(), submodules);
    });
}

} // namespace krel::UpdateSubmodule
