/*
 * Converts the candidates and the known matches to the core's ids, runs one search over them and
 * converts the ids found back. The monitor can stop the search while it runs. A result other than
 * BT_OK is returned as an error, without any matches.
 */
#include "CoreBindings/Walks/BtCommitSearch.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/Walks/BtWalkCancellation.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<std::vector<Sha>> BtCommitSearch::search(const QString& workTree, const QString& gitDir,
                                                         const QString& query, const std::vector<Sha>& candidates,
                                                         const std::vector<Sha>& knownMatches,
                                                         std::shared_ptr<krel::JobMonitor> monitor)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("a commit search in ") + gitDir);
    const std::vector<BtOid> oids = Sha::toBt(candidates);
    const std::vector<BtOid> known = Sha::toBt(knownMatches);
    BtOwned<BtArray, bt_free_array> found;
    BtResult result;
    {
        // The block ends the cancellation as soon as the core returns, so the monitor drops its
        // action, which points into this object, before the ids are converted.
        const BtWalkCancellation cancellation(std::move(monitor));
        result = bt_search_commits(workTree.toUtf8().constData(), gitDir.toUtf8().constData(), oids.data(), oids.size(),
                                   query.toUtf8().constData(), known.data(), known.size(), cancellation.token(),
                                   found.out());
    }
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    const auto* ids = static_cast<const BtOid*>(found->items);
    std::vector<Sha> matches;
    matches.reserve(found->count);
    for (uint64_t i = 0; i < found->count; ++i)
        matches.push_back(Sha::fromBt(ids[i]));
    return matches;
}

} // namespace krel
