/*
 * Assembles the details of a diff target by finding its concrete type with dynamic_cast and
 * running the queries that type needs. A single revision is handed on whole to fullDetails, while
 * the working directory and range cases read commit details and changed files themselves and join
 * them in one shared immutable object. An error returns at once, so no partly filled details reach
 * the caller.
 */
#include "Git/Commands/Revision/FetchFullRevisionDetails.h"

#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "Git/Commands/Revision/ReadRevisionDetails.h"

namespace krel::git::revisions {

GitResult<FullRevisionDetailsPtr> fullDetailsOf(const GitModule& gitModule,
    const RevisionDiffTarget& target, const std::vector<Submodule>& submodules,
    const std::shared_ptr<JobMonitor>& monitor)
{
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(&target))
        return git::revisions::fullDetails(gitModule, target.sha(), submodules, monitor);
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        auto details = git::revisions::details(gitModule, target.sha());
        if (!details.ok())
            return details.error();
        auto files = git::revisions::changedFiles(gitModule, target, submodules);
        if (!files.ok())
            return files.error();
        return FullRevisionDetailsPtr(std::make_shared<const FullRevisionDetailsWorkingDirectory>(
            std::move(details.value()), std::move(files.value())));
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target)) {
        // The destination is read first, so when neither end can be read the caller gets the
        // destination's error.
        auto destination = git::revisions::details(gitModule, range->sha());
        if (!destination.ok())
            return destination.error();
        auto source = git::revisions::details(gitModule, range->src());
        if (!source.ok())
            return source.error();
        // The source end is passed first here, but the object built below takes the destination
        // first; keep the two orders apart when editing.
        auto files = git::revisions::changedFilesBetween(gitModule, range->src().hexString(),
                                                                        range->sha().hexString(), submodules);
        if (!files.ok())
            return files.error();
        return FullRevisionDetailsPtr(std::make_shared<const FullRevisionDetailsRange>(
            std::move(destination.value()), std::move(files.value()), std::move(source.value())));
    }
    return ResultError(ResultError::Kind::bug, QStringLiteral("Unknown revision diff target"));
}

} // namespace krel::git::revisions
