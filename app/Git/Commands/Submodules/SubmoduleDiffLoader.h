#pragma once

#include "Git/Diff/SubmoduleCommitsDiffContent.h"
#include "Git/Patch/Diff.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <optional>

namespace krel {

// Opens a changed submodule and gathers what its pane shows, from the "Subproject commit"
// lines of its diff or from the ids of its conflict. Runs git: call it on a job's thread; it
// stops with `canceled` between steps.
class SubmoduleDiffLoader {
public:
    using Result = krel::GitResult<std::shared_ptr<const SubmoduleCommitsDiffContent>>;

    static Result loadSubmoduleDiffContent(const Diff& diff, const GitModule& gitModule,
                                           const ChangedFile& changedFile, krel::JobMonitor& monitor);
    static Result loadUnmergedSubmoduleDiffContent(const QString& diffString, const GitModule& gitModule,
                                                   const ChangedFile& changedFile, krel::JobMonitor& monitor);
    // The commit a "Subproject commit" line names, from the first line of the range; no id for
    // no range or an empty one.
    static krel::GitResult<std::optional<Sha>> subprojectCommit(const Diff& diff, const std::optional<LineRange>& range);
};

} // namespace krel
