/*
 * Runs the commit search over the given commits, times it under a label that carries the query,
 * and hands back its matches or its error unchanged.
 */
#include "Git/Commands/Log/ContextSearch.h"

#include "CoreBindings/Walks/BtCommitSearch.h"
#include "platform/Stopwatch.h"

namespace krel::git::log {

GitResult<std::vector<Sha>> matchingCommits(const GitModule& gitModule, const QString& query,
                                            const std::vector<Sha>& shas, const std::vector<Sha>& knownMatches,
                                            std::shared_ptr<JobMonitor> monitor)
{
    const Stopwatch stopwatch("bt_search_commits '" + query + "'");
    // Kept in a local so that the elapsed time is traced before returning, for a failed search
    // too.
    auto matches = BtCommitSearch::search(gitModule.path(), gitModule.mainGitDirectory(), query, shas, knownMatches,
                                          std::move(monitor));
    stopwatch.traceElapsedTime();
    return matches;
}

} // namespace krel::git::log
