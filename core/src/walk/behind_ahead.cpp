#include "walk/behind_ahead.h"

#include "walk/commit_iter.h"

#include <unordered_set>

namespace bt {

namespace {

struct PairState {
    size_t index;
    std::unordered_set<uint32_t> pendingLeft, pendingRight, onlyLeft, onlyRight;
    uint64_t leftCount = 0, rightCount = 0;

    // Takes one commit handed out by the walk; true once the counts can no longer change.
    bool step(uint32_t c, std::span<const uint32_t> parents)
    {
        const bool inLeft = pendingLeft.erase(c) > 0;
        const bool inRight = pendingRight.erase(c) > 0;
        if (inLeft && inRight) {
            for (uint32_t p : parents) {
                pendingLeft.insert(p);
                pendingRight.insert(p);
                onlyLeft.erase(p);
                onlyRight.erase(p);
            }
        } else if (inLeft) {
            leftCount += onlyLeft.count(c);
            for (uint32_t p : parents) {
                pendingLeft.insert(p);
                if (pendingRight.count(p))
                    onlyRight.erase(p);
                else
                    onlyLeft.insert(p);
            }
        } else if (inRight) {
            rightCount += onlyRight.count(c);
            for (uint32_t p : parents) {
                pendingRight.insert(p);
                if (pendingLeft.count(p))
                    onlyLeft.erase(p);
                else
                    onlyRight.insert(p);
            }
        }
        return leftCount == onlyLeft.size() && rightCount == onlyRight.size();
    }
};

} // namespace

Result<std::vector<CountPair>> get_behind_ahead_counts(CommitSource& source, const std::string& gitDir,
                                                       const std::vector<std::pair<Oid, Oid>>& pairs)
{
    std::vector<CountPair> counts(pairs.size());
    std::vector<Oid> ids;
    for (const auto& [left, right] : pairs) {
        ids.push_back(left);
        ids.push_back(right);
    }
    CommitIter iter(source, CommitIter::Order::Graph);
    BT_TRY(iter.start(ids).context("iter commits in '" + gitDir + "'"));

    std::vector<PairState> active;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Equal sides have nothing of their own: answer at once instead of walking all history.
        if (pairs[i].first == pairs[i].second)
            continue;
        const uint32_t left = iter.find(pairs[i].first);
        const uint32_t right = iter.find(pairs[i].second);
        PairState state{i, {left}, {right}, {left}, {right}};
        active.push_back(std::move(state));
    }
    while (!active.empty()) {
        auto next = iter.next();
        if (!next.ok())
            return std::move(next).error().context("calculating behind-ahead info");
        if (!*next)
            break;
        const uint32_t c = **next;
        const auto parents = iter.parents(c);
        size_t kept = 0;
        for (size_t k = 0; k < active.size(); ++k) {
            PairState& pair = active[k];
            if (pair.step(c, parents)) {
                counts[pair.index] = CountPair{uint32_t(pair.leftCount), uint32_t(pair.rightCount)};
                continue;
            }
            if (kept != k)
                active[kept] = std::move(pair);
            ++kept;
        }
        active.resize(kept);
    }
    return counts;
}

} // namespace bt
