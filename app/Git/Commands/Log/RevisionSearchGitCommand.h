#pragma once

#include "Git/History/RevisionSearchQuery.h"
#include "Git/History/RevisionWithFiles.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The search tab's search: commits whose message, author, changed text or changed paths match,
// at most 1000, each reported as soon as git has printed it. Cancelling the monitor stops git.
class RevisionSearchGitCommand {
public:
    // Called on the thread that reads git's output.
    using MatchCallback = std::function<void(krel::RevisionWithFiles)>;

    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::Submodule>& submodules,
                                                   const krel::RevisionSearchQuery& query, const MatchCallback& matchCallback,
                                                   std::shared_ptr<krel::JobMonitor> monitor);
    static QStringList arguments(const krel::RevisionSearchQuery& query);
};
