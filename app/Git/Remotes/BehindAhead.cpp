/*
 * Counts the commits that separate two ids by passing a single pair to the core library and
 * handing on its error or its counts.
 */
#include "Git/Remotes/BehindAhead.h"

#include "CoreBindings/Walks/BtBehindAheadCounts.h"
#include "Git/Repository/GitModule.h"

namespace krel {

krel::GitResult<std::pair<int, int>> behindAhead(const GitModule& gitModule, const Sha& first, const Sha& second)
{
    if (first == second)
        return std::pair{0, 0};
    const auto counts = BtBehindAheadCounts::read(gitModule.mainGitDirectory(), {{first, second}});
    if (!counts.ok())
        return counts.error();
    // One pair was asked for, so an empty list is reported as a bug, and first() below is never
    // called on it.
    if (counts.value().isEmpty())
        return krel::ResultError(krel::ResultError::Kind::bug, "Failed to get behind-ahead between " +
                                                                   first.hexString() + " and " + second.hexString());
    const auto [onlyFirst, onlySecond] = counts.value().first();
    return std::pair{int(onlyFirst), int(onlySecond)};
}

} // namespace krel
