#include "Commands/Tools/OpenExternalDiff.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Revision/Files/ExternalDiffExport.h"
#include "Git/Conflicts/ExternalMergeTool.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/UserDefaults.h"

namespace krel {

void OpenExternalDiff::execute(RepositoryController* controller, const ExternalDiffTarget& target) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    const GitModulePtr module = controller->document()->gitModule();
    const MergeTool tool = UserDefaults::standard().externalDiffTool();
    CommandSupport::scheduleJob(
        controller, QStringLiteral("External diff"),
        [module, target, tool](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
            const auto files = git::revisions::exportForExternalDiff(monitor, target, *module);
            if (!files)
                return ResultError(ResultError::Kind::generic, QObject::tr("The versions to compare could not be written."));
            return ExternalMergeTool::diff(tool, files->older, files->newer, monitor);
        },
        [](RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            if (controller && !outcome.ok() && !monitor.isCanceled())
                controller->document()->showError(outcome.error());
        });
}

bool OpenExternalDiff::hasTwoVersions(const ChangedFile& file)
{
    const auto type = file.changeType();
    return type != ChangedFile::ChangeType::added && type != ChangedFile::ChangeType::deleted;
}

} // namespace krel
