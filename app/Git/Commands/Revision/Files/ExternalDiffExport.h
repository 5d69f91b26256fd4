#pragma once

#include "Git/Commands/Revision/Files/ExternalDiffTarget.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// Writes the two versions an external diff compares into a new folder of our private temporary
// directory for each comparison, one folder per version inside it named after it (the first 7 characters of a revision,
// "HEAD", "HEAD~" or "staged"), each file at its repository path below it. A version in the
// working tree is not copied.
struct ExternalDiffFiles {
        QString older; // the tool's "remote" side
        QString newer; // its "local" side
    };

    // Nothing when a version could not be written; the monitor shows why.
std::optional<ExternalDiffFiles> exportForExternalDiff(const std::shared_ptr<JobMonitor>& monitor,
                                                       const ExternalDiffTarget& target, const GitModule& gitModule);

} // namespace krel::git::revisions
