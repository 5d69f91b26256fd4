#include "Commands/Submodule/RemoveSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"
#include "RepositoryTab/RepositoryController.h"

#include <QFileInfo>

namespace krel {

void RemoveSubmodule::execute(RepositoryController* controller, const QString& path) const
{
    if (!controller || !controller->gitModule())
        return;
    const GitModulePtr module = controller->gitModule();
    QPointer<RepositoryController> target(controller);
    CommandSupport::confirm(
        controller, QStringLiteral("removeSubmoduleAlert"),
        "Are you sure you want to delete submodule '" + QFileInfo(path).fileName() + "'?",
        "Do you want to delete submodule '" + path + "'?", QObject::tr("Delete"), [target, module, path] {
            if (!target)
                return;
            // git may take a while on a large submodule: the window stays responsive meanwhile.
            CommandSupport::scheduleJob(
                target, "Delete submodule '" + path + "'",
                [module, path](const std::shared_ptr<JobMonitor>&) {
                    return RemoveSubmoduleGitCommand::execute(*module, path);
                },
                [](RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor&) {
                    if (!controller)
                        return;
                    if (!outcome.ok()) {
                        controller->showError(outcome.error());
                        return;
                    }
                    CommandSupport::refresh(controller, Subdomain::all, RefreshSelection::keep(),
                                            controller->isCommitViewHidden());
                });
        });
}

} // namespace krel
