#include "Git/Commands/Revision/FetchFullRevisionDetails.h"

#include "Git/Commands/Revision/GetRevisionChangedFilesGitCommand.h"
#include "Git/Commands/Revision/GetRevisionDetailsGitCommand.h"

using namespace krel;

krel::GitResult<FullRevisionDetailsPtr> fetchFullRevisionDetails(const GitModule& gitModule,
    const RevisionDiffTarget& target, const std::vector<Submodule>& submodules,
    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(&target))
        return GetRevisionDetailsGitCommand::executeFull(gitModule, target.sha(), submodules, monitor);
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        auto details = GetRevisionDetailsGitCommand::execute(gitModule, target.sha());
        if (!details.ok())
            return details.error();
        auto files = GetRevisionChangedFilesGitCommand::execute(gitModule, target, submodules);
        if (!files.ok())
            return files.error();
        return FullRevisionDetailsPtr(std::make_shared<const FullRevisionDetailsWorkingDirectory>(
            std::move(details.value()), std::move(files.value())));
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target)) {
        auto destination = GetRevisionDetailsGitCommand::execute(gitModule, range->sha());
        if (!destination.ok())
            return destination.error();
        auto source = GetRevisionDetailsGitCommand::execute(gitModule, range->src());
        if (!source.ok())
            return source.error();
        auto files = GetRevisionChangedFilesGitCommand::executeInternal(gitModule, range->src().hexString(),
                                                                        range->sha().hexString(), submodules);
        if (!files.ok())
            return files.error();
        return FullRevisionDetailsPtr(std::make_shared<const FullRevisionDetailsRange>(
            std::move(destination.value()), std::move(files.value()), std::move(source.value())));
    }
    return krel::ResultError(krel::ResultError::Kind::bug, QStringLiteral("Unknown revision diff target"));
}
