#include "Commands/Submodule/RemoveSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "RepositoryTab/RepositoryController.h"
#include "Jobs/OffInterface.h"

namespace krel {

namespace {

void remove(QPointer<RepositoryController> target, const GitModulePtr& module, const QString& path)
{
    // git may take a while on a large submodule: the window stays responsive meanwhile.
    CommandSupport::scheduleJob(
        target, "Delete submodule '" + path + "'",
        [module, path](const std::shared_ptr<JobMonitor>&) { return git::submodules::remove(*module, path); },
        [](RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (!controller)
                return;
            if (!outcome.ok())
                controller->document()->showError(outcome.error());
            CommandSupport::refresh(controller, Subdomain::all, RefreshSelection::keep(),
                                    controller->isCommitViewHidden());
        });
}

} // namespace

void RemoveSubmodule::execute(RepositoryController* controller, const QString& path) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    const GitModulePtr module = controller->document()->gitModule();
    QPointer<RepositoryController> target(controller);
    // What would be lost is known before anything is asked or done.
    runOffInterface(
        controller, [module, path] { return git::submodules::checkRemoval(*module, path); },
        [target, module, path](const GitResult<git::submodules::RemovalCheck>& checked) {
            if (!target)
                return;
            if (!checked.ok()) {
                target->document()->showError(checked.error());
                return;
            }
            if (!checked.value().uncommittedPaths.isEmpty()) {
                CommandSupport::explain(target, git::submodules::removalRefusal(path, checked.value().uncommittedPaths));
                return;
            }
            CommandSupport::confirm(target, QStringLiteral("removeSubmoduleAlert"),
                                    "Do you want to delete submodule '" + path + "'?",
                                    QObject::tr("Its folder is deleted, and it is taken out of .gitmodules and the index."),
                                    QObject::tr("Delete"), [target, module, path] {
                                        if (target)
                                            remove(target, module, path);
                                    });
        });
}

} // namespace krel
