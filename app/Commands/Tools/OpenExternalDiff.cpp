/*
 * Exports the two versions named by a target to files and hands them to the diff tool from the
 * preferences, all inside one scheduled job. execute collects what the job needs first, so the job
 * body works without the host; only the completion handler goes back to it, to show an error.
 * hasTwoVersions tells callers beforehand whether a changed file has both sides.
 */
#include "Commands/Tools/OpenExternalDiff.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Revision/Files/ExternalDiffExport.h"
#include "Git/Conflicts/ExternalMergeTool.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/UserDefaults.h"

namespace krel::OpenExternalDiff {

void execute(SheetHost& host, const ExternalDiffTarget& target)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Module, target and tool are captured by value, so a preference changed after this point does
    // not affect a comparison already scheduled.
    const GitModulePtr module = document->gitModule();
    const MergeTool tool = UserDefaults::standard().externalDiffTool();
    CommandSupport::scheduleJob(
        host, QStringLiteral("External diff"),
        [module, target, tool](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
            const auto files = git::revisions::exportForExternalDiff(monitor, target, *module);
            if (!files)
                return ResultError(ResultError::Kind::generic, QObject::tr("The versions to compare could not be written."));
            return ExternalMergeTool::diff(tool, files->older, files->newer, monitor);
        },
        [](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // A canceled job ends without an error message, and a null host means there is no tab
            // left to show one on.
            if (host && !outcome.ok() && !monitor.isCanceled())
                host->repositoryDocument()->showError(outcome.error());
        });
}

bool hasTwoVersions(const ChangedFile& file)
{
    const auto type = file.changeType();
    return type != ChangedFile::ChangeType::added && type != ChangedFile::ChangeType::deleted;
}

} // namespace krel::OpenExternalDiff
