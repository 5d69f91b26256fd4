/*
 * Lists commits, or picks the head that leads to one, by draining a CommitIter until a stop
 * condition holds or history ends. The functions count on a commit coming out after all its
 * children in the walk: what the children noted about it is complete by then. Node numbers belong
 * to one iterator and mean nothing to another.
 */
#include "walk/revisions.h"

#include "walk/commit_iter.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace bt {

namespace {

// Room reserved up front is bounded so that an absurd page count cannot exhaust memory.
constexpr uint64_t kMaxReserve = uint64_t(1) << 22;

Status start_iter(CommitIter& iter, const std::string& gitDir, const std::vector<Oid>& starts)
{
    return iter.start(starts).context("iter commits in '" + gitDir + "'");
}

// `node` is the commit the iterator handed out last.
void append(RevisionList& list, const CommitIter& iter, uint32_t node)
{
    // The offset is taken before the id goes in: a first commit with two parents fills oids 0 to
    // 2, and the next one's offset is 3.
    list.offsets.push_back(uint32_t(list.oids.size()));
    list.oids.push_back(iter.id(node));
    for (uint32_t p : iter.last_parents())
        list.oids.push_back(iter.id(p));
}

} // namespace

Result<RevisionList> get_revisions(CommitSource& source, const std::string& gitDir, const RevisionQuery& query)
{
    const uint64_t pageSize = std::max<uint64_t>(query.pageSize, 1);
    const uint64_t wanted = query.pageCount > UINT64_MAX / pageSize ? UINT64_MAX : query.pageCount * pageSize;
    RevisionList list;
    list.oids.reserve(std::min(wanted, kMaxReserve));
    list.offsets.reserve(std::min(wanted, kMaxReserve));

    // The in-degrees need every commit the starts reach before the first one comes out.
    if (!query.starts.empty())
        BT_TRY(source.read_ahead(query.starts, query.dateOrder, query.canceled));
    // Built only after the read ahead, because the iterator takes over what that left in the
    // source.
    CommitIter iter(source, query.dateOrder ? CommitIter::Order::Date : CommitIter::Order::Graph);
    BT_TRY(start_iter(iter, gitDir, query.starts));

    std::unordered_map<Oid, uint64_t, OidHash> outstanding;
    for (const Oid& id : query.required)
        ++outstanding[id];
    uint64_t outstandingCount = query.required.size();

    bool firstPartDelivered = !query.onFirstPart;
    for (;;) {
        auto next = iter.next();
        // An ended walk returns its list even if canceled; otherwise a cancel takes precedence
        // over an error from next().
        if (next.ok() && !*next)
            break;
        if (query.canceled && query.canceled())
            return Error::canceled();
        if (!next.ok())
            return std::move(next).error();
        const uint32_t node = **next;
        append(list, iter, node);
        // While a required commit is outstanding, no limit applies. With pages of 100, two pages
        // wanted and the last required commit at 250, the list grows on to 300.
        if (outstandingCount > 0) {
            auto it = outstanding.find(iter.id(node));
            if (it == outstanding.end() || it->second == 0)
                continue;
            --it->second;
            if (--outstandingCount > 0)
                continue;
        }
        const uint64_t listed = list.offsets.size();
        if (listed % pageSize != 0)
            continue;
        if (listed >= wanted)
            break;
        // Comes after the limit check, so a list that is already complete is only returned. With
        // pages of 100 and firstPart 150, the hand-over happens at 200 commits.
        if (!firstPartDelivered && listed >= query.firstPart) {
            firstPartDelivered = true;
            query.onFirstPart(list);
        }
    }
    return list;
}

Result<RevisionList> get_revisions_of_commit(CommitSource& source, const std::string& gitDir, const Oid& commit,
                                             const std::function<bool()>& canceled)
{
    CommitIter iter(source, CommitIter::Order::Date);
    BT_TRY(start_iter(iter, gitDir, {commit}));
    RevisionList list;
    // Each set holds the commits expected next on its line; one that comes out is replaced by its
    // parents. For a merge of A and B, both children of C, first goes from A to C and second from
    // B to C, so C is listed and ends the walk.
    std::unordered_set<uint32_t> first, second;
    for (;;) {
        BT_TRY_ASSIGN(auto next, iter.next());
        if (!next)
            break;
        if (canceled && canceled())
            return Error::canceled();
        const uint32_t c = *next;
        const bool inFirst = first.erase(c) > 0;
        const bool inSecond = second.erase(c) > 0;
        append(list, iter, c);
        const auto parents = iter.last_parents();
        if (inFirst && inSecond)
            break;
        if (inFirst || inSecond) {
            auto& set = inFirst ? first : second;
            set.insert(parents.begin(), parents.end());
        } else {
            if (parents.size() > 0)
                first.insert(parents[0]);
            if (parents.size() > 1)
                second.insert(parents[1]);
        }
    }
    return list;
}

Result<RevisionList> get_revisions_range(CommitSource& source, const std::string& gitDir, const Oid& first,
                                         const Oid& second)
{
    CommitIter iter(source, CommitIter::Order::Date);
    BT_TRY(start_iter(iter, gitDir, {first, second}));
    RevisionList list;
    // Equal ids put one node in both sets, so the list ends after that commit.
    std::unordered_set<uint32_t> firstSet{iter.find(first)}, secondSet{iter.find(second)};
    for (;;) {
        BT_TRY_ASSIGN(auto next, iter.next());
        if (!next)
            break;
        const uint32_t c = *next;
        append(list, iter, c);
        const bool inFirst = firstSet.erase(c) > 0;
        const bool inSecond = secondSet.erase(c) > 0;
        if (inFirst && inSecond)
            break;
        if (inFirst || inSecond) {
            const auto parents = iter.last_parents();
            (inFirst ? firstSet : secondSet).insert(parents.begin(), parents.end());
        }
    }
    return list;
}

Result<Oid> find_revision(CommitSource& source, const std::string& gitDir, const Oid& preferred,
                          const std::vector<Oid>& heads, const Oid& target)
{
    CommitIter iter(source, CommitIter::Order::Graph);
    BT_TRY(start_iter(iter, gitDir, heads));
    struct Attribution {
        uint32_t origin;
        uint64_t distance;
    };
    // Parents named by commits of the preferred head's history that have not come out yet.
    std::unordered_set<uint32_t> pending;
    std::unordered_map<uint32_t, Attribution> attribution;
    for (;;) {
        BT_TRY_ASSIGN(auto next, iter.next());
        if (!next)
            break;
        const uint32_t c = *next;
        const bool onPreferred = pending.erase(c) > 0 || iter.id(c) == preferred;
        Attribution mine{c, 0};
        if (auto it = attribution.find(c); it != attribution.end())
            mine = it->second;
        // The preferred head wins only while other commits of its history are still waiting;
        // otherwise the origin with the longest path does.
        if (iter.id(c) == target)
            return onPreferred && !pending.empty() ? preferred : iter.id(mine.origin);
        for (uint32_t p : iter.last_parents()) {
            if (onPreferred)
                pending.insert(p);
            // Keeps the longest path, and the first found on a tie. If head A reaches the target
            // through X and head B directly, the distances are 2 and 1, and A is the origin.
            auto [it, inserted] = attribution.try_emplace(p, Attribution{mine.origin, mine.distance + 1});
            if (!inserted && it->second.distance < mine.distance + 1)
                it->second = Attribution{mine.origin, mine.distance + 1};
        }
    }
    return Oid{};
}

} // namespace bt
