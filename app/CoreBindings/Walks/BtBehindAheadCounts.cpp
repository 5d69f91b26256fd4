/*
 * Hands every pair to the core in a single call and turns the flat array of numbers that comes
 * back into one `Counts` per entry. A failed call becomes an error result, and nothing is read
 * from the array then.
 */
#include "CoreBindings/Walks/BtBehindAheadCounts.h"

#include "CoreBindings/BtError.h"
#include "CoreBindings/BtOwned.h"
#include "platform/GuiThreadWait.h"

namespace krel {

krel::GitResult<QList<BtBehindAheadCounts::Counts>> BtBehindAheadCounts::read(const QString& gitDir,
                                                                             const QList<std::pair<Sha, Sha>>& pairs)
{
    const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("behind and ahead counts in ") + gitDir);
    std::vector<BtOidPair> oidPairs;
    oidPairs.reserve(size_t(pairs.size()));
    for (const auto& [first, second] : pairs)
        oidPairs.push_back(BtOidPair{first.toBt(), second.toBt()});
    BtOwned<BtArray, bt_free_array> counts;
    const BtResult result =
        bt_get_behind_ahead_counts(gitDir.toUtf8().constData(), oidPairs.data(), oidPairs.size(), counts.out());
    if (result.rawValue != BT_OK)
        return BtError::toResult(result);
    const auto* values = static_cast<const uint32_t*>(counts->items);
    QList<Counts> answer;
    answer.reserve(qsizetype(counts->count));
    // Each entry takes two neighbouring numbers, so `count` is half of the numbers held: entry 3
    // is values[6] and values[7].
    for (uint64_t i = 0; i < counts->count; ++i)
        answer.append({values[2 * i], values[2 * i + 1]});
    return answer;
}

} // namespace krel
