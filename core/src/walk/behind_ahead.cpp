#include "walk/behind_ahead.h"

#include "walk/commit_iter.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace bt {

namespace {

// One pair's frontier. Commits known to lie on one side only leave `onlyLeft`/`onlyRight` when
// they are counted, so the sets stay as small as the frontier however long the history: the walk
// hands a commit out only after all its children, so a counted commit is never looked at again.
struct PairState {
    size_t index;
    std::unordered_set<uint32_t> pendingLeft, pendingRight, onlyLeft, onlyRight;
    uint64_t leftCount = 0, rightCount = 0;

    // Takes a commit handed out by the walk; `enters` learns each commit that joins the pair's
    // frontier. True once the counts can no longer change.
    template <class F>
    bool step(uint32_t c, std::span<const uint32_t> parents, F&& enters)
    {
        const bool inLeft = pendingLeft.erase(c) > 0;
        const bool inRight = pendingRight.erase(c) > 0;
        auto pend = [&](std::unordered_set<uint32_t>& set, uint32_t p) {
            if (!pendingLeft.count(p) && !pendingRight.count(p))
                enters(p);
            set.insert(p);
        };
        if (inLeft && inRight) {
            onlyLeft.erase(c);
            onlyRight.erase(c);
            for (uint32_t p : parents) {
                pend(pendingLeft, p);
                pend(pendingRight, p);
                onlyLeft.erase(p);
                onlyRight.erase(p);
            }
        } else if (inLeft) {
            leftCount += onlyLeft.erase(c);
            for (uint32_t p : parents) {
                pend(pendingLeft, p);
                if (pendingRight.count(p))
                    onlyRight.erase(p);
                else
                    onlyLeft.insert(p);
            }
        } else if (inRight) {
            rightCount += onlyRight.erase(c);
            for (uint32_t p : parents) {
                pend(pendingRight, p);
                if (pendingLeft.count(p))
                    onlyLeft.erase(p);
                else
                    onlyRight.insert(p);
            }
        }
        return onlyLeft.empty() && onlyRight.empty();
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
    // Without a commit graph the in-degrees take in every commit the sides reach before the first
    // comes out: read them all at once on the pool rather than one by one as the walk meets them.
    const bool anyToWalk =
        std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.first != pair.second; });
    if (anyToWalk)
        BT_TRY(source.read_ahead(ids, false, {}));
    CommitIter iter(source, CommitIter::Order::Graph);
    BT_TRY(iter.start(ids).context("iter commits in '" + gitDir + "'"));

    std::vector<PairState> states;
    // The pairs whose frontier holds a commit: a commit handed out touches only those.
    std::unordered_map<uint32_t, std::vector<uint32_t>> waiting;
    size_t active = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Equal sides have nothing of their own: answer at once instead of walking all history.
        if (pairs[i].first == pairs[i].second)
            continue;
        const uint32_t left = iter.find(pairs[i].first);
        const uint32_t right = iter.find(pairs[i].second);
        const auto k = uint32_t(states.size());
        states.push_back(PairState{i, {left}, {right}, {left}, {right}});
        waiting[left].push_back(k);
        waiting[right].push_back(k);
        ++active;
    }
    std::vector<bool> finished(states.size(), false);
    while (active > 0) {
        auto next = iter.next();
        if (!next.ok())
            return std::move(next).error().context("calculating behind-ahead info");
        if (!*next)
            break;
        const uint32_t c = **next;
        auto touched = waiting.extract(c);
        if (touched.empty())
            continue;
        const auto parents = iter.last_parents();
        for (uint32_t k : touched.mapped()) {
            if (finished[k])
                continue;
            PairState& pair = states[k];
            const bool done = pair.step(c, parents, [&](uint32_t p) { waiting[p].push_back(k); });
            if (done) {
                finished[k] = true;
                counts[pair.index] = CountPair{uint32_t(pair.leftCount), uint32_t(pair.rightCount)};
                pair = PairState{pair.index, {}, {}, {}, {}};
                --active;
            }
        }
    }
    return counts;
}

} // namespace bt
