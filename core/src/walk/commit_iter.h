#pragma once

#include "walk/commit_source.h"
#include "walk/oid_index_map.h"

#include <queue>
#include <span>
#include <vector>

namespace bt {

// Hands out commits in topological order (never a commit before a child of it that the walk
// reaches), using generation numbers to visit only the history that decides the next commit.
// Commits are numbered densely in the order the walk meets them.
class CommitIter {
public:
    enum class Order { Graph, Date };

    CommitIter(CommitSource& source, Order order);
    CommitIter(const CommitIter&) = delete;
    CommitIter& operator=(const CommitIter&) = delete;

    Status start(const std::vector<Oid>& starts);
    // The next commit, or nothing at the end of the walk.
    Result<std::optional<uint32_t>> next();

    const Oid& id(uint32_t node) const { return ids_[node]; }
    std::span<const uint32_t> parents(uint32_t node) const
    {
        return {parentPool_.data() + parentBegin_[node], parentCount_[node]};
    }
    size_t nodeCount() const { return ids_.size(); }
    // The number of a commit the walk has met, or OidIndexMap::kNone.
    uint32_t find(const Oid& id) const { return index_.find(id); }

private:
    enum Flag : uint8_t {
        Known = 1,
        ParentsLoaded = 2, // every parent has its generation and time
        Explored = 4,
        Queued = 8,
        HasInfo = 16,
        ParentsProcessed = 32,
        HasIndegree = 64,
        Start = 128,
    };
    struct GenItem {
        uint64_t generation;
        int64_t time;
        uint32_t node;
    };
    struct GenLess {
        const std::vector<Oid>* ids;
        bool operator()(const GenItem& a, const GenItem& b) const;
    };
    struct DateLess {
        const CommitIter* iter;
        bool operator()(uint32_t a, uint32_t b) const;
    };

    uint32_t nodeFor(const Oid& id);
    Status loadInfo(uint32_t node);
    Status loadParents(uint32_t node);
    void processParents(uint32_t node);
    Status computeIndegrees(uint64_t cutoff);
    Status exploreTo(uint64_t generation);
    void pushOutput(uint32_t node);
    GenItem genItem(uint32_t node) const { return {generation_[node], time_[node], node}; }
    std::string hex(uint32_t node) const { return formatOidHex(ids_[node]); }

    CommitSource& source_;
    Order order_;
    CommitFacts facts_; // reused lookup buffer

    std::vector<Oid> ids_;
    OidIndexMap index_;
    std::vector<uint64_t> generation_;
    std::vector<int64_t> time_;
    std::vector<uint8_t> flags_;
    // 32 bits: a commit may have far more children than 16 bits count.
    std::vector<uint32_t> indegree_;
    std::vector<uint32_t> parentBegin_;
    std::vector<uint32_t> parentCount_;
    std::vector<uint32_t> parentPool_;

    std::vector<uint32_t> stack_;
    std::priority_queue<uint32_t, std::vector<uint32_t>, DateLess> dateQueue_;
    std::priority_queue<GenItem, std::vector<GenItem>, GenLess> exploreQueue_;
    std::priority_queue<GenItem, std::vector<GenItem>, GenLess> indegreeQueue_;
    uint64_t minGeneration_ = kInfiniteGeneration;
};

} // namespace bt
