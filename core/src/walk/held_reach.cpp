/*
 * Marks the held commits that a set of starts reaches and collects the ids still to be read. The
 * walk is depth first and follows parent links by place. A place is marked before it is pushed, so
 * a commit with many children is expanded once.
 */
#include "walk/held_reach.h"

#include "utils/oid_index_map.h"

#include <algorithm>

namespace bt {

HeldReach reach_held(const HeldCommits& held, const std::vector<Oid>& starts, const std::vector<uint32_t>& startPlaces,
                     const std::unordered_set<Oid, OidHash>& shallow)
{
    HeldReach out;
    out.reached.assign((size_t(held.count) + 63) / 64, 0);
    std::unordered_set<Oid, OidHash> unheld;
    std::vector<uint32_t> stack;
    const auto visit = [&](uint32_t place, const Oid& id) {
        // A place at or past held.count has no row in these tables, so its id is reported instead.
        if (place >= held.count) {
            if (unheld.insert(id).second)
                out.unheld.push_back(id);
            return;
        }
        uint64_t& word = out.reached[place / 64];
        const uint64_t bit = uint64_t(1) << (place % 64);
        if (word & bit)
            return;
        word |= bit;
        ++out.count;
        stack.push_back(place);
    };
    for (size_t i = 0; i < starts.size(); ++i)
        visit(startPlaces[i], starts[i]);

    const CommitTables& tables = *held.tables;
    while (!stack.empty()) {
        const uint32_t place = stack.back();
        stack.pop_back();
        if (!shallow.empty() && shallow.count(tables.ids[place]))
            continue;
        const uint32_t end = tables.parentBegin[place + 1];
        for (uint32_t at = tables.parentBegin[place]; at < end; ++at) {
            if (const uint32_t parent = tables.parents[at]; parent != OidIndexMap::kNone) {
                visit(parent, Oid());
                continue;
            }
            // held.unheld must be sorted by slot and have an entry for each kNone slot. The
            // entry's place may itself be held, and is then walked.
            const auto it = std::lower_bound(held.unheld.begin(), held.unheld.end(), at,
                                             [](const UnheldParent& entry, uint32_t slot) { return entry.at < slot; });
            visit(it->place, it->id);
        }
    }
    return out;
}

} // namespace bt
