/*
 * Translates the ids into the core's form, lets it do the search and translates the one id it
 * finds back. On failure the caller gets the core's error and never the zeroed `found`.
 */
#include "CoreBindings/Walks/BtFindRevision.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<Sha> BtFindRevision::find(const QString& gitDir, const Sha& preferred, const std::vector<Sha>& heads,
                                          const Sha& target, const CommitGraphCache* cache)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("a revision's place in ") + gitDir);
    const BtOid preferredOid = preferred.toBt();
    const BtOid targetOid = target.toBt();
    const std::vector<BtOid> headOids = Sha::toBt(heads);
    BtOid found{};
    // The cache is optional: without one the core gets a null handle.
    const BtResult result = bt_find_revision(gitDir.toUtf8().constData(), &preferredOid, headOids.data(),
                                             headOids.size(), &targetOid, cache ? cache->handle() : nullptr, &found);
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    return Sha::fromBt(found);
}

} // namespace krel
