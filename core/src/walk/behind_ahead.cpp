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

// The commits `start` reaches, each once, however their links run.
Result<std::unordered_set<Oid, OidHash>> reachable_from(CommitSource& source, const Oid& start)
{
    std::unordered_set<Oid, OidHash> seen{start};
    std::vector<Oid> todo{start};
    CommitFacts facts;
    while (!todo.empty()) {
        const Oid id = todo.back();
        todo.pop_back();
        if (source.is_shallow(id))
            continue;
        BT_TRY(source.lookup(id, facts).context("reachable from " + format_oid_hex(start)));
        for (const Oid& parent : facts.parents)
            if (seen.insert(parent).second)
                todo.push_back(parent);
    }
    return seen;
}

// What one side reaches and the other does not.
uint32_t only_in(const std::unordered_set<Oid, OidHash>& side, const std::unordered_set<Oid, OidHash>& other)
{
    return uint32_t(std::count_if(side.begin(), side.end(), [&](const Oid& id) { return !other.count(id); }));
}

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
    // A history that loops (a damaged object naming itself or a child as a parent) keeps the
    // ordered walk from ever handing out the commits of the loop: the pairs it left open are
    // counted by what each side reaches, as git counts them.
    for (size_t k = 0; k < states.size() && active > 0; ++k) {
        if (finished[k])
            continue;
        const auto& [left, right] = pairs[states[k].index];
        BT_TRY_ASSIGN(const auto fromLeft, reachable_from(source, left));
        BT_TRY_ASSIGN(const auto fromRight, reachable_from(source, right));
        counts[states[k].index] = CountPair{only_in(fromLeft, fromRight), only_in(fromRight, fromLeft)};
    }
    return counts;
}

} // namespace bt
