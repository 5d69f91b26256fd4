/*
 * Works out upstream statuses in two steps: pair settles what the references alone decide and
 * lists the tips that need counting, then withCounts merges the caller's counts into the settled
 * map. Keys, pairs and counts belong together by index, so the counts must come in the order of
 * the pairs.
 */
#include "Git/Remotes/UpstreamStatusCache.h"

#include "Git/Refs/RepositoryReferences.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel {

UpstreamStatusCache::Pairing UpstreamStatusCache::pair(const RepositoryReferences& references)
{
    QList<std::shared_ptr<const LocalBranch>> locals;
    for (const auto& branch : references.localBranches()) {
        if (branch->upstreamFullReference())
            locals.append(branch);
    }
    // Both lists are sorted with the same comparison, because the walk below only moves forward
    // through the remotes.
    std::stable_sort(locals.begin(), locals.end(), [](const auto& a, const auto& b) {
        return QString::compare(*a->upstreamFullReference(), *b->upstreamFullReference()) < 0;
    });
    auto remotes = references.remoteBranches();
    std::stable_sort(remotes.begin(), remotes.end(), [](const auto& a, const auto& b) {
        return QString::compare(a->fullReference(), b->fullReference()) < 0;
    });

    Pairing pairing;
    qsizetype j = 0;
    for (const auto& local : std::as_const(locals)) {
        const QString& upstream = *local->upstreamFullReference();
        while (j < remotes.size() && QString::compare(remotes[j]->fullReference(), upstream) < 0)
            ++j;
        if (j >= remotes.size() || remotes[j]->fullReference() != upstream) {
            pairing.settled.insert(local->fullReference(), {-1, -1});
            continue;
        }
        // j stays where it is after a match, so several branches that track one upstream all find
        // it.
        if (local->sha() == remotes[j]->sha()) {
            pairing.settled.insert(local->fullReference(), {0, 0});
            continue;
        }
        pairing.keys.append(local->fullReference());
        pairing.pairs.append({local->sha(), remotes[j]->sha()});
    }
    return pairing;
}

UpstreamStatusCache UpstreamStatusCache::withCounts(Pairing pairing, const QList<std::pair<quint32, quint32>>& counts)
{
    // A branch left without a count gets no status at all.
    const qsizetype n = std::min(counts.size(), pairing.keys.size());
    for (qsizetype i = 0; i < n; ++i)
        pairing.settled.insert(pairing.keys[i], {int(counts[i].second), int(counts[i].first)});
    return UpstreamStatusCache(std::move(pairing.settled));
}

bool UpstreamStatusCache::matches(const UpstreamStatusCache& other) const
{
    if (statuses_ == other.statuses_)
        return true;
    // Only this cache's branches are walked, so one that exists just in the other makes the result
    // false without a log line.
    for (auto it = statuses_.cbegin(); it != statuses_.cend(); ++it) {
        const auto theirs = other.statuses_.constFind(it.key());
        if (theirs != other.statuses_.cend() && *theirs == it.value())
            continue;
        const auto describe = [](const UpstreamStatus& s) { return QStringLiteral("(%1, %2)").arg(s.behind).arg(s.ahead); };
        logError(QStringLiteral("behind ahead for %1 doesn't match: %2 %3")
                     .arg(it.key(), describe(it.value()),
                          theirs == other.statuses_.cend() ? QStringLiteral("absent") : describe(*theirs)));
    }
    return false;
}

} // namespace krel
