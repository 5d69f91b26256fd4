#pragma once

#include "Git/Commands/Revision/ExternalDiffTarget.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

// Writes the two versions an external diff compares into a new folder of our private temporary
// directory for each comparison, one folder per version inside it named after it (the first 7 characters of a revision,
// "HEAD", "HEAD~" or "staged"), each file at its repository path below it. A version in the
// working tree is not copied.
class ExternalDiffExport {
public:
    struct Files {
        QString older; // the tool's "remote" side
        QString newer; // its "local" side
    };

    // Nothing when a version could not be written; the monitor shows why.
    static std::optional<Files> execute(const std::shared_ptr<krel::JobMonitor>& monitor,
                                        const ExternalDiffTarget& target, const krel::GitModule& gitModule);
};
