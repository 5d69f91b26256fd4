/*
 * Asks the core for the times of all the commits in one call, passing it the commit-graph cache,
 * and makes a date of each number returned. A failed call gives an error and no dates.
 */
#include "CoreBindings/Walks/BtCommitterTimes.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "CoreBindings/BtValues.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<QList<QDateTime>> BtCommitterTimes::read(const QString& gitDir, const QList<Sha>& shas,
                                                         const CommitGraphCache& cache)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("committer times in ") + gitDir);
    // A view over the list's own storage, so no second list of `Sha` is built; the core gets the
    // converted copies in `oids`.
    const std::vector<BtOid> oids = Sha::toBt(std::span<const Sha>(shas.constData(), size_t(shas.size())));
    BtOwned<BtArray, bt_free_array> times;
    const BtResult result =
        bt_get_committer_times(gitDir.toUtf8().constData(), oids.data(), oids.size(), cache.handle(), times.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    const auto* seconds = static_cast<const int64_t*>(times->items);
    QList<QDateTime> dates;
    dates.reserve(qsizetype(times->count));
    for (uint64_t i = 0; i < times->count; ++i)
        dates.append(BtValues::date(seconds[i]));
    return dates;
}

} // namespace krel
