#include "Commands/Submodule/UpdateSubmodule.h"

#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

#include <QFileInfo>

namespace krel {

namespace {

// Updating may check a submodule out for the first time.
void showFailureAndRefresh(RepositoryController* controller, const CommandSupport::Outcome& outcome,
                           const JobMonitor& monitor)
{
    CommandSupport::showFailureAndRefresh(Subdomain{Subdomain::workingCopy, Subdomain::submodules},
                                          RefreshSelection::keep(), true)(controller, outcome, monitor);
}

QString countOf(size_t count)
{
    return QString::number(count) + QStringLiteral(" submodules");
}

} // namespace

void UpdateSubmodule::execute(RepositoryController* controller, const std::vector<Submodule>& submodules,
                              Completion completion) const
{
    schedule(controller, submodules, [completion](RepositoryController* controller, const CommandSupport::Outcome& outcome,
                                                  const JobMonitor& monitor) {
        if (completion) {
            completion(outcome);
            return;
        }
        showFailureAndRefresh(controller, outcome, monitor);
    });
}

void UpdateSubmodule::executeThen(RepositoryController* controller, const std::vector<Submodule>& submodules,
                                  std::function<void()> afterwards) const
{
    schedule(controller, submodules, [afterwards](RepositoryController* controller, const CommandSupport::Outcome& outcome,
                                                  const JobMonitor& monitor) {
        showFailureAndRefresh(controller, outcome, monitor);
        afterwards();
    });
}

void UpdateSubmodule::schedule(RepositoryController* controller, const std::vector<Submodule>& submodules,
                               CommandSupport::JobCompletion completion)
{
    if (!controller || !controller->document()->gitModule())
        return;
    const QString name = submodules.size() == 1 ? QStringLiteral("Updating submodule") : "Updating " + countOf(submodules.size());
    const QString label = submodules.size() == 1 ? QFileInfo(submodules.front().path).fileName() : countOf(submodules.size());
    CommandSupport::scheduleJob(
        controller, name,
        [module = controller->document()->gitModule(), submodules, label](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, label, JobMonitorState::inProgress);
            return git::submodules::update(*module, submodules, monitor);
        },
        std::move(completion));
}

void UpdateSubmodule::addMenuItems(QMenu* menu, RepositoryController* controller,
                                   const std::vector<Submodule>& submodules) const
{
    if (!menu || submodules.empty())
        return;
    const QString title = submodules.size() == 1 ? "Update '" + submodules.front().path + "'" : "Update " + countOf(submodules.size());
    QPointer<RepositoryController> target(controller);
    menu->addAction(title, menu, [target, submodules] {
        if (target)
            shared<UpdateSubmodule>().execute(target, submodules);
    });
}

} // namespace krel
