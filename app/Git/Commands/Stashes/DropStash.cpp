/*
 * Drops the given stashes one at a time. The sort only sets the order; the selector for each drop
 * is asked for right before it, so entries that moved since the caller read the list are still
 * found.
 */
#include "Git/Commands/Stashes/DropStash.h"

#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/NumericCompare.h"

#include <algorithm>

namespace krel::git::stashes {

GitResult<std::monostate> dropStash(const GitModule& gitModule,
    const std::vector<std::shared_ptr<const StashRevision>>& stashes, const std::shared_ptr<JobMonitor>& monitor)
{
    auto ordered = stashes;
    // Compared as numbers, stash@{10} goes before stash@{9}; as plain text it would come after it.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return compareNumerically(a->reflogName(), b->reflogName(), Qt::CaseInsensitive) > 0;
    });
    for (const auto& stash : ordered) {
        const auto current = currentSelector(gitModule, *stash);
        if (!current.ok())
            return current.error();
        QString name = current.value();
        if (name.startsWith(QLatin1String("stash")))
            name.prepend(QLatin1String("refs/"));
        const auto dropped =
            runOperationInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("drop"), name}, {.monitor = monitor});
        if (!dropped.ok())
            return dropped;
    }
    return std::monostate();
}

} // namespace krel::git::stashes
