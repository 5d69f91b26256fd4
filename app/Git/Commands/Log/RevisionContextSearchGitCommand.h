#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <vector>

// The revision list's search bar: which of the listed commits match the typed text. Cancelling
// the monitor's job stops the search.
class RevisionContextSearchGitCommand {
public:
    virtual ~RevisionContextSearchGitCommand() = default;
    // `knownMatches`: commits that match already, such as those that references named like the
    // query point to.
    virtual krel::GitResult<std::vector<krel::Sha>> search(const krel::GitModule& gitModule, const QString& query,
                                                     const std::vector<krel::Sha>& shas,
                                                     const std::vector<krel::Sha>& knownMatches,
                                                     std::shared_ptr<krel::JobMonitor> monitor);
};
