#include "walk/commit_iter.h"

#include "utils/work_pool.h"

#include <algorithm>
#include <atomic>

namespace bt {

bool CommitIter::GenLess::operator()(const GenItem& a, const GenItem& b) const
{
    if (a.generation != b.generation)
        return a.generation < b.generation;
    if (a.time != b.time)
        return a.time < b.time;
    return std::memcmp(iter->id_bytes(a.node), iter->id_bytes(b.node), 20) < 0;
}

bool CommitIter::DateLess::operator()(const DateItem& a, const DateItem& b) const
{
    if (a.time != b.time)
        return a.time < b.time;
    return std::memcmp(iter->id_bytes(a.node), iter->id_bytes(b.node), 20) < 0;
}

CommitIter::CommitIter(CommitSource& source, Order order)
    : source_(source), graph_(source.graph()), graphCount_(graph_ ? graph_->commit_count() : 0), order_(order),
      flags_(graphCount_), indegree_(graphCount_), heldEnd_(graphCount_), extraIndex_(extraIds_),
      dateQueue_(DateLess{this}), indegreeQueue_(GenLess{this})
{
    if (graph_)
        return;
    if (auto readAhead = source.take_read_ahead())
        adopt(std::move(*readAhead));
}

// A walk that read ahead meets most of those commits: it reads them where the cache holds them,
// so that its in-degree pass looks nothing up by id and a million commits are not held twice.
void CommitIter::adopt(ReadAhead readAhead)
{
    held_ = std::move(readAhead.commits);
    heldEnd_ = graphCount_ + held_.count;
    flags_.assign(held_.count, HasInfo);
    // Where count_held_children() adds each one's children; the full count sets its own.
    indegree_.assign(held_.count, 1);
    if (source_.has_shallow_commits())
        for (uint32_t i = 0; i < held_.count; ++i)
            if (source_.is_shallow(held_.tables->ids[i]))
                flags_[graphCount_ + i] |= Shallow;
    unheldNodes_.reserve(held_.unheld.size());
    bool everyParentHeld = true;
    for (const UnheldParent& parent : held_.unheld) {
        everyParentHeld = everyParentHeld && parent.place < held_.count;
        unheldNodes_.emplace_back(parent.at, parent.place < held_.count ? graphCount_ + parent.place
                                                                        : node_for(parent.id));
    }
    // A parent that is not held was missing or unreadable: the full count reports it. A read that
    // marked what the starts reach checked the parents of those itself.
    if (readAhead.onlyReachable && (everyParentHeld || !readAhead.reached.empty()))
        heldReachedFrom_ = std::move(readAhead.starts);
    heldReached_ = std::move(readAhead.reached);
}

CommitIter::UnheldNodes::const_iterator CommitIter::first_unheld_from(uint32_t at) const
{
    return std::lower_bound(unheldNodes_.begin(), unheldNodes_.end(), at,
                            [](const std::pair<uint32_t, uint32_t>& entry, uint32_t slot) { return entry.first < slot; });
}

const uint8_t* CommitIter::id_bytes(uint32_t node) const
{
    if (in_graph(node))
        return graph_->oid_bytes(node);
    if (is_held(node))
        return held_.tables->ids[node - graphCount_].data();
    return extraIds_[node - heldEnd_].data();
}

Oid CommitIter::id(uint32_t node) const
{
    Oid out;
    std::memcpy(out.data(), id_bytes(node), 20);
    return out;
}

uint32_t CommitIter::find(const Oid& id) const
{
    if (graph_)
        if (auto position = graph_->position_of(id))
            return *position;
    if (held_.count > 0)
        if (const uint32_t place = source_.held_place(id); place < held_.count)
            return graphCount_ + place;
    const uint32_t extra = extraIndex_.find(id);
    return extra == OidIndexMap::kNone ? extra : heldEnd_ + extra;
}

uint32_t CommitIter::node_for(const Oid& id)
{
    const uint32_t known = find(id);
    if (known != OidIndexMap::kNone)
        return known;
    const auto extra = uint32_t(extraIds_.size());
    extraIds_.push_back(id);
    extraGeneration_.push_back(kInfiniteGeneration);
    extraTime_.push_back(0);
    parentBegin_.push_back(0);
    parentCount_.push_back(0);
    flags_.push_back(0);
    indegree_.push_back(0);
    extraIndex_.insert(extra);
    return heldEnd_ + extra;
}

Status CommitIter::load_info(uint32_t node)
{
    if (in_graph(node)) {
        if (source_.released())
            return Error::canceled();
        return success();
    }
    if (flags_[node] & HasInfo)
        return success();
    const uint32_t extra = node - heldEnd_;
    BT_TRY(source_.lookup(extraIds_[extra], facts_));
    extraGeneration_[extra] = facts_.generation;
    extraTime_[extra] = facts_.committerTime;
    flags_[node] |= HasInfo;
    parentBegin_[extra] = uint32_t(parentPool_.size());
    if (source_.is_shallow(extraIds_[extra]))
        return success();
    parentCount_[extra] = uint32_t(facts_.parents.size());
    for (const Oid& parent : facts_.parents) {
        const uint32_t p = node_for(parent);
        parentPool_.push_back(p);
    }
    return success();
}

Status CommitIter::load_parents(uint32_t node, std::span<const uint32_t> parents)
{
    if (flags_[node] & ParentsLoaded)
        return success();
    for (const uint32_t p : parents) {
        auto st = load_info(p);
        if (!st.ok())
            return std::move(st)
                .error()
                .context("get_gen_and_committer_time " + hex(p))
                .context("get gen and committer time for " + hex(node) + " parents");
    }
    flags_[node] |= ParentsLoaded;
    return success();
}

Result<GraphKey> CommitIter::key(uint32_t node) const
{
    if (in_graph(node))
        return graph_->key_at(node);
    if (is_held(node)) {
        int64_t time = held_.tables->committerTimes.load(node - graphCount_);
        // Read ahead only as far as its parents: the source reads it now and learns it.
        if (time == CommitInfo::UnknownTime) {
            BT_TRY_ASSIGN(time, source_.committer_time(id(node)));
        }
        return GraphKey{kInfiniteGeneration, time};
    }
    const uint32_t extra = node - heldEnd_;
    return GraphKey{extraGeneration_[extra], extraTime_[extra]};
}

// The generation alone: a time may cost a read.
Result<uint64_t> CommitIter::generation_of(uint32_t node) const
{
    if (in_graph(node)) {
        BT_TRY_ASSIGN(const GraphKey k, graph_->key_at(node));
        return k.generation;
    }
    return is_held(node) ? kInfiniteGeneration : extraGeneration_[node - heldEnd_];
}

Result<CommitIter::GenItem> CommitIter::gen_item(uint32_t node) const
{
    BT_TRY_ASSIGN(GraphKey k, key(node));
    return GenItem{k.generation, k.committer_time, node};
}

Result<std::span<const uint32_t>> CommitIter::parents_of(uint32_t node)
{
    // Commits read from the graph or taken over from a read ahead ask the cache nothing: its
    // release must still end the walk.
    if (source_.released())
        return Error::canceled();
    if (is_held(node)) {
        const auto parents = held_parents(node);
        BT_TRY(load_parents(node, parents));
        return parents;
    }
    if (!in_graph(node)) {
        // Copied: loading the parents' facts grows the pool.
        const uint32_t extra = node - heldEnd_;
        const auto first = parentPool_.begin() + parentBegin_[extra];
        parentBuffer_.assign(first, first + parentCount_[extra]);
        BT_TRY(load_parents(node, parentBuffer_));
        return std::span<const uint32_t>(parentBuffer_);
    }
    if (source_.is_shallow(id(node))) {
        parentBuffer_.clear();
    } else {
        auto st = graph_->parents_at(node, parentBuffer_);
        if (!st.ok())
            return std::move(st).error().context("get gen and committer time for " + hex(node) + " parents");
    }
    return std::span<const uint32_t>(parentBuffer_);
}

std::span<const uint32_t> CommitIter::held_parents(uint32_t node)
{
    parentBuffer_.clear();
    if (flags_[node] & Shallow)
        return parentBuffer_;
    const CommitTables& tables = *held_.tables;
    const uint32_t place = node - graphCount_;
    for (uint32_t at = tables.parentBegin[place]; at < tables.parentBegin[place + 1]; ++at) {
        const uint32_t parent = tables.parents[at];
        parentBuffer_.push_back(parent == OidIndexMap::kNone ? first_unheld_from(at)->second : graphCount_ + parent);
    }
    return parentBuffer_;
}

// Every parent lies below its child in generation. A parent at or above it means the graph's
// links loop (a commit listed as its own or its child's parent) or its data was lost (zeroed
// entries give generation 0 under real parents), and the order built on them would be wrong.
// Graphs written without generations (all zero) tell only a commit listed as its own parent.
Status CommitIter::check_graph_parents(uint32_t node, std::span<const uint32_t> parents) const
{
    BT_TRY_ASSIGN(const GraphKey child, graph_->key_at(node));
    for (const uint32_t p : parents) {
        BT_TRY_ASSIGN(const GraphKey parent, graph_->key_at(p));
        const bool unnumbered = child.generation == 0 && parent.generation == 0;
        if (p == node || (!unnumbered && parent.generation >= child.generation))
            return Error::damaged_graph("commit-graph lists " + hex(p) + " as a parent of " + hex(node) +
                                        " at no lower generation");
    }
    return success();
}

void CommitIter::queue_for_counting(const GenItem& item)
{
    if (graph_)
        indegreeQueue_.push(item);
    else
        uncounted_.push_back(item.node);
}

std::optional<uint32_t> CommitIter::next_to_count(uint64_t cutoff)
{
    // Without a graph every generation is infinite, so the first count takes in the whole history
    // and the order it goes in changes no count: a stack does what the queue would, without its
    // ordering.
    if (!graph_) {
        if (uncounted_.empty())
            return std::nullopt;
        const uint32_t node = uncounted_.back();
        uncounted_.pop_back();
        return node;
    }
    if (indegreeQueue_.empty() || indegreeQueue_.top().generation < cutoff)
        return std::nullopt;
    const uint32_t node = indegreeQueue_.top().node;
    indegreeQueue_.pop();
    return node;
}

// Counts, for every commit down to the cutoff generation, the children that the walk reaches.
// A commit's children all have greater generations, so its count is complete once the commits
// above its generation were counted.
Status CommitIter::compute_indegrees(uint64_t cutoff)
{
    if (countHeldChildren_) {
        countHeldChildren_ = false;
        uncounted_.clear();
        count_held_children();
        return success();
    }
    while (const auto next = next_to_count(cutoff)) {
        const uint32_t node = *next;
        auto failed = [&](Error e) {
            return std::move(e)
                .context("get_commit_parents " + hex(node))
                .context("explore_walk_step")
                .context("explore_to_depth " + std::to_string(cutoff));
        };
        auto parents = parents_of(node);
        if (!parents.ok())
            return failed(std::move(parents).error());
        // Every commit handed out is counted first, once: its links are checked here.
        if (in_graph(node))
            if (auto st = check_graph_parents(node, *parents); !st.ok())
                return failed(std::move(st).error());
        for (const uint32_t p : *parents) {
            if (flags_[p] & HasIndegree) {
                ++indegree_[p];
            } else {
                indegree_[p] = 2;
                flags_[p] |= HasIndegree;
            }
            if (!(flags_[p] & Queued)) {
                flags_[p] |= Queued;
                // Without a graph the count takes no notice of times, which may be unread.
                if (!graph_) {
                    uncounted_.push_back(p);
                    continue;
                }
                auto item = gen_item(p);
                if (!item.ok())
                    return failed(std::move(item)
                                      .error()
                                      .context("get_gen_and_committer_time " + hex(p))
                                      .context("get gen and committer time for " + hex(node) + " parents"));
                queue_for_counting(*item);
            }
        }
    }
    return success();
}

// When the held commits are exactly those the walk reaches, every parent list among them is a
// child's link the walk follows: one pass over them gives every in-degree, with no search, stack
// or look at commit times. Run in pieces of places on the work pool: a commit's parents mostly
// lie in its own piece, so the shared counts seldom move between cores.
void CommitIter::count_held_children()
{
    constexpr size_t kPiece = size_t(1) << 16;
    const CommitTables& tables = *held_.tables;
    WorkPool::shared().run((held_.count + kPiece - 1) / kPiece, [&](size_t, size_t first, size_t last) {
        const auto begin = uint32_t(first * kPiece);
        const auto end = uint32_t(std::min<size_t>(last * kPiece, held_.count));
        uint32_t at = tables.parentBegin[begin];
        auto unheld = first_unheld_from(at);
        for (uint32_t place = begin; place < end; ++place) {
            const uint32_t node = graphCount_ + place;
            const uint32_t parentsEnd = tables.parentBegin[place + 1];
            if (!heldReached_.empty() && !(heldReached_[place / 64] >> (place % 64) & 1)) {
                at = parentsEnd;
                continue;
            }
            flags_[node] |= HasIndegree | Queued;
            if (flags_[node] & Shallow) {
                at = parentsEnd;
                continue;
            }
            for (; at < parentsEnd; ++at) {
                uint32_t parent = tables.parents[at];
                if (parent == OidIndexMap::kNone) {
                    while (unheld->first != at)
                        ++unheld;
                    parent = unheld->second;
                } else {
                    parent += graphCount_;
                }
                std::atomic_ref(indegree_[parent]).fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
}

Status CommitIter::push_output(uint32_t node)
{
    if (order_ == Order::Graph) {
        stack_.push_back(node);
        return success();
    }
    BT_TRY_ASSIGN(GraphKey k, key(node));
    dateQueue_.push(DateItem{k.committer_time, node});
    return success();
}

Result<std::vector<std::optional<CommitIter::GenItem>>> CommitIter::graph_items(const std::vector<Oid>& starts) const
{
    if (!graph_)
        return std::vector<std::optional<GenItem>>(starts.size());
    // On all workers: tens of thousands of references scatter over the graph's tables, and what
    // costs is the first touch of each of their pages, which every core can take at once.
    return ordered_parallel_map<std::optional<GenItem>>(
        starts.size(), [&](size_t, size_t i) -> Result<std::optional<GenItem>> {
            const std::optional<uint32_t> position = graph_->position_of(starts[i]);
            if (!position)
                return std::optional<GenItem>();
            BT_TRY_ASSIGN(GenItem item, gen_item(*position));
            return std::optional<GenItem>(item);
        });
}

Status CommitIter::start(const std::vector<Oid>& starts)
{
    std::vector<GenItem> items;
    // Looked up all at once: a repository may have tens of thousands of references.
    auto inGraph = graph_items(starts);
    if (!inGraph.ok())
        return std::move(inGraph).error().context("init commit iterator");
    const std::vector<uint32_t> places = held_.count > 0 ? source_.held_places(starts) : std::vector<uint32_t>();
    for (size_t i = 0; i < starts.size(); ++i) {
        const std::optional<GenItem>& graphItem = (*inGraph)[i];
        const uint32_t node = graphItem ? graphItem->node
                              : i < places.size() && places[i] < held_.count ? graphCount_ + places[i]
                                                                            : node_for(starts[i]);
        if (flags_[node] & Start)
            continue;
        flags_[node] |= Start;
        auto st = load_info(node);
        if (!st.ok()) {
            if (st.error().root_kind() == Error::Kind::NotCommitObject)
                continue;
            return std::move(st).error().context("get_gen_and_committer_time " + hex(node)).context("init commit iterator");
        }
        auto item = graphItem ? Result<GenItem>(*graphItem) : gen_item(node);
        if (!item.ok())
            return std::move(item).error().context("get_gen_and_committer_time " + hex(node)).context("init commit iterator");
        items.push_back(*item);
    }
    countHeldChildren_ = heldReachedFrom_ == starts &&
                         std::all_of(items.begin(), items.end(), [&](const GenItem& item) { return is_held(item.node); });
    std::stable_sort(items.begin(), items.end(), [](const GenItem& a, const GenItem& b) { return a.time > b.time; });
    for (const GenItem& item : items) {
        indegree_[item.node] = 1;
        flags_[item.node] |= Queued | HasIndegree;
        queue_for_counting(item);
    }
    // A start that another start reaches must wait for its children. Rather than count
    // in-degrees down to the oldest start before anything comes out, every start is queued
    // now and its count completed when it comes up (see next()); one whose children are not
    // all out yet is passed over then and queued again by its last child, as a start counted
    // up front would be. Starts that no other start reaches keep their places.
    for (const GenItem& item : items) {
        auto st = push_output(item.node);
        if (!st.ok())
            return std::move(st).error().context("get commit parents for " + hex(item.node)).context("init commit iterator");
    }
    if (order_ == Order::Graph)
        std::reverse(stack_.begin(), stack_.end());
    return success();
}

Result<std::optional<uint32_t>> CommitIter::next()
{
    auto fail = [](Error e) { return std::move(e).context("expand topo walk"); };
    // Completes the in-degrees down to a generation.
    auto countTo = [&](uint64_t generation) -> Status {
        if (generation >= minGeneration_)
            return success();
        minGeneration_ = generation;
        auto st = compute_indegrees(generation);
        if (!st.ok())
            return std::move(st).error().context("compute_indegrees_to_depth " + std::to_string(generation));
        return success();
    };
    uint32_t c;
    for (;;) {
        if (order_ == Order::Graph) {
            if (stack_.empty())
                return std::optional<uint32_t>();
            c = stack_.back();
            stack_.pop_back();
        } else {
            if (dateQueue_.empty())
                return std::optional<uint32_t>();
            c = dateQueue_.top().node;
            dateQueue_.pop();
        }
        if (flags_[c] & Start) {
            auto generation = generation_of(c);
            if (!generation.ok())
                return fail(std::move(generation).error().context("get_gen_and_committer_time " + hex(c)));
            if (auto st = countTo(*generation); !st.ok())
                return fail(std::move(st).error());
        }
        if (!(flags_[c] & HasIndegree))
            return fail(Error("find indegree for " + hex(c)));
        // Anything else is a start with children still to come, or one already handed out.
        if (indegree_[c] == 1)
            break;
    }
    indegree_[c] = 0;
    auto parents = parents_of(c);
    if (!parents.ok())
        return fail(std::move(parents).error().context("get commit parents for " + hex(c)));
    lastParents_.assign(parents->begin(), parents->end());
    for (const uint32_t p : lastParents_) {
        auto generation = generation_of(p);
        if (!generation.ok())
            return fail(std::move(generation).error().context("get_gen_and_committer_time " + hex(p)));
        if (auto st = countTo(*generation); !st.ok())
            return fail(std::move(st).error());
        if (!(flags_[p] & HasIndegree))
            return fail(Error("find indegree for " + hex(p)));
        if (--indegree_[p] == 1) {
            if (auto st = push_output(p); !st.ok())
                return fail(std::move(st).error().context("get commit parents for " + hex(p)));
        }
    }
    return std::optional<uint32_t>(c);
}

} // namespace bt
