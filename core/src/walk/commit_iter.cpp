#include "walk/commit_iter.h"

#include <algorithm>

namespace bt {

bool CommitIter::GenLess::operator()(const GenItem& a, const GenItem& b) const
{
    if (a.generation != b.generation)
        return a.generation < b.generation;
    if (a.time != b.time)
        return a.time < b.time;
    return (*ids)[a.node] < (*ids)[b.node];
}

bool CommitIter::DateLess::operator()(uint32_t a, uint32_t b) const
{
    if (iter->time_[a] != iter->time_[b])
        return iter->time_[a] < iter->time_[b];
    return iter->ids_[a] < iter->ids_[b];
}

CommitIter::CommitIter(CommitSource& source, Order order)
    : source_(source), order_(order), index_(ids_), dateQueue_(DateLess{this}), exploreQueue_(GenLess{&ids_}),
      indegreeQueue_(GenLess{&ids_})
{
}

uint32_t CommitIter::nodeFor(const Oid& id)
{
    uint32_t node = index_.find(id);
    if (node != OidIndexMap::kNone)
        return node;
    node = uint32_t(ids_.size());
    ids_.push_back(id);
    generation_.push_back(kInfiniteGeneration);
    time_.push_back(0);
    flags_.push_back(0);
    indegree_.push_back(0);
    parentBegin_.push_back(0);
    parentCount_.push_back(0);
    index_.insert(node);
    return node;
}

Status CommitIter::loadInfo(uint32_t node)
{
    if (flags_[node] & HasInfo)
        return success();
    BT_TRY(source_.lookup(ids_[node], facts_));
    generation_[node] = facts_.generation;
    time_[node] = facts_.committerTime;
    flags_[node] |= HasInfo;
    parentBegin_[node] = uint32_t(parentPool_.size());
    if (source_.isShallow(ids_[node]))
        return success();
    parentCount_[node] = uint32_t(facts_.parents.size());
    for (const Oid& parent : facts_.parents) {
        const uint32_t p = nodeFor(parent);
        parentPool_.push_back(p);
    }
    return success();
}

Status CommitIter::loadParents(uint32_t node)
{
    if (flags_[node] & ParentsLoaded)
        return success();
    const uint32_t begin = parentBegin_[node];
    for (uint32_t k = 0; k < parentCount_[node]; ++k) {
        const uint32_t p = parentPool_[begin + k];
        auto st = loadInfo(p);
        if (!st.ok())
            return std::move(st)
                .error()
                .context("get_gen_and_committer_time " + hex(p))
                .context("get gen and committer time for " + hex(node) + " parents");
    }
    flags_[node] |= ParentsLoaded;
    return success();
}

void CommitIter::processParents(uint32_t node)
{
    if (flags_[node] & ParentsProcessed)
        return;
    flags_[node] |= ParentsProcessed;
    const uint32_t begin = parentBegin_[node];
    for (uint32_t k = 0; k < parentCount_[node]; ++k)
        flags_[parentPool_[begin + k]] |= Known;
}

Status CommitIter::exploreTo(uint64_t generation)
{
    while (!exploreQueue_.empty() && exploreQueue_.top().generation >= generation) {
        const uint32_t e = exploreQueue_.top().node;
        exploreQueue_.pop();
        auto st = loadParents(e);
        if (!st.ok())
            return std::move(st).error().context("get_commit_parents " + hex(e)).context("explore_walk_step");
        processParents(e);
        const uint32_t begin = parentBegin_[e];
        for (uint32_t k = 0; k < parentCount_[e]; ++k) {
            const uint32_t p = parentPool_[begin + k];
            if (!(flags_[p] & Explored)) {
                flags_[p] |= Explored;
                exploreQueue_.push(genItem(p));
            }
        }
    }
    return success();
}

Status CommitIter::computeIndegrees(uint64_t cutoff)
{
    while (!indegreeQueue_.empty() && indegreeQueue_.top().generation >= cutoff) {
        const GenItem c = indegreeQueue_.top();
        indegreeQueue_.pop();
        auto explored = exploreTo(c.generation);
        if (!explored.ok())
            return std::move(explored).error().context("explore_to_depth " + std::to_string(c.generation));
        auto st = loadParents(c.node);
        if (!st.ok())
            return std::move(st).error().context("indegree_walk_step");
        const uint32_t begin = parentBegin_[c.node];
        for (uint32_t k = 0; k < parentCount_[c.node]; ++k) {
            const uint32_t p = parentPool_[begin + k];
            if (flags_[p] & HasIndegree) {
                ++indegree_[p];
            } else {
                indegree_[p] = 2;
                flags_[p] |= HasIndegree;
            }
            if (!(flags_[p] & Queued)) {
                flags_[p] |= Queued;
                indegreeQueue_.push(genItem(p));
            }
        }
    }
    return success();
}

void CommitIter::pushOutput(uint32_t node)
{
    if (order_ == Order::Graph)
        stack_.push_back(node);
    else
        dateQueue_.push(node);
}

Status CommitIter::start(const std::vector<Oid>& starts)
{
    std::vector<uint32_t> nodes;
    for (const Oid& id : starts) {
        const uint32_t node = nodeFor(id);
        if (flags_[node] & Start)
            continue;
        flags_[node] |= Start;
        auto st = loadInfo(node);
        if (!st.ok()) {
            if (st.error().rootKind() == Error::Kind::NotCommitObject)
                continue;
            return std::move(st).error().context("get_gen_and_committer_time " + hex(node)).context("init commit iterator");
        }
        nodes.push_back(node);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [&](uint32_t a, uint32_t b) { return time_[a] > time_[b]; });
    for (uint32_t node : nodes) {
        indegree_[node] = 1;
        minGeneration_ = std::min(minGeneration_, generation_[node]);
        flags_[node] |= Known | Explored | Queued | HasIndegree;
        exploreQueue_.push(genItem(node));
        indegreeQueue_.push(genItem(node));
    }
    auto computed = computeIndegrees(minGeneration_);
    if (!computed.ok())
        return std::move(computed)
            .error()
            .context("compute indegrees to depth " + std::to_string(minGeneration_))
            .context("init commit iterator");
    for (uint32_t node : nodes) {
        if (indegree_[node] != 1)
            continue;
        auto st = loadParents(node);
        if (!st.ok())
            return std::move(st).error().context("get commit parents for " + hex(node)).context("init commit iterator");
        pushOutput(node);
    }
    if (order_ == Order::Graph)
        std::reverse(stack_.begin(), stack_.end());
    return success();
}

Result<std::optional<uint32_t>> CommitIter::next()
{
    uint32_t c;
    if (order_ == Order::Graph) {
        if (stack_.empty())
            return std::optional<uint32_t>();
        c = stack_.back();
        stack_.pop_back();
    } else {
        if (dateQueue_.empty())
            return std::optional<uint32_t>();
        c = dateQueue_.top();
        dateQueue_.pop();
    }
    auto fail = [](Error e) { return std::move(e).context("expand topo walk"); };
    if (!(flags_[c] & HasIndegree))
        return fail(Error("find indegree for " + hex(c)));
    indegree_[c] = 0;
    if (auto st = loadParents(c); !st.ok())
        return fail(std::move(st).error().context("get commit parents for " + hex(c)));
    processParents(c);
    const uint32_t begin = parentBegin_[c];
    for (uint32_t k = 0; k < parentCount_[c]; ++k) {
        const uint32_t p = parentPool_[begin + k];
        if (generation_[p] < minGeneration_) {
            minGeneration_ = generation_[p];
            if (auto st = computeIndegrees(minGeneration_); !st.ok())
                return fail(std::move(st).error().context("compute_indegrees_to_depth " + std::to_string(minGeneration_)));
        }
        if (!(flags_[p] & HasIndegree))
            return fail(Error("find indegree for " + hex(p)));
        if (--indegree_[p] == 1) {
            if (auto st = loadParents(p); !st.ok())
                return fail(std::move(st).error().context("get commit parents for " + hex(p)));
            pushOutput(p);
        }
    }
    return std::optional<uint32_t>(c);
}

} // namespace bt
