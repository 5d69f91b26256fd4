#pragma once

#include "walk/commit_source.h"
#include "utils/oid_index_map.h"

#include <optional>
#include <queue>
#include <span>
#include <vector>

namespace bt {

// Hands out commits in topological order (never a commit before a child of it that the walk
// reaches), using generation numbers to visit only the history that decides the next commit.
// Commits of the source's commit graph are numbered by their graph position and read straight
// from it; without a graph, the commits the source read ahead keep their places in its cache
// and are read from there; any other commit gets a number after those, in the order the walk
// meets it.
class CommitIter {
public:
    enum class Order { Graph, Date };

    // Without a commit graph, the walk takes over the commits the source read ahead.
    CommitIter(CommitSource& source, Order order);
    CommitIter(const CommitIter&) = delete;
    CommitIter& operator=(const CommitIter&) = delete;

    Status start(const std::vector<Oid>& starts);
    // The next commit, or nothing at the end of the walk.
    Result<std::optional<uint32_t>> next();

    Oid id(uint32_t node) const;
    // The parents of the commit handed out last.
    std::span<const uint32_t> last_parents() const { return lastParents_; }
    // The number of a commit the walk has met, or OidIndexMap::kNone.
    uint32_t find(const Oid& id) const;

private:
    enum Flag : uint8_t {
        Shallow = 1, // walked without parents
        ParentsLoaded = 2, // every parent has its generation and time
        Queued = 8,
        HasInfo = 16,
        HasIndegree = 64,
        Start = 128,
    };
    struct GenItem {
        uint64_t generation;
        int64_t time;
        uint32_t node;
    };
    struct DateItem {
        int64_t time;
        uint32_t node;
    };
    struct GenLess {
        const CommitIter* iter;
        bool operator()(const GenItem& a, const GenItem& b) const;
    };
    struct DateLess {
        const CommitIter* iter;
        bool operator()(const DateItem& a, const DateItem& b) const;
    };

    void adopt(ReadAhead readAhead);
    bool in_graph(uint32_t node) const { return node < graphCount_; }
    bool is_held(uint32_t node) const { return node >= graphCount_ && node < heldEnd_; }
    using UnheldNodes = std::vector<std::pair<uint32_t, uint32_t>>;
    UnheldNodes::const_iterator first_unheld_from(uint32_t at) const;
    const uint8_t* id_bytes(uint32_t node) const;
    std::string hex(uint32_t node) const { return format_oid_hex(id(node)); }
    uint32_t node_for(const Oid& id);
    Status load_info(uint32_t node);
    Status load_parents(uint32_t node, std::span<const uint32_t> parents);
    Result<GraphKey> key(uint32_t node) const;
    Result<uint64_t> generation_of(uint32_t node) const;
    Result<GenItem> gen_item(uint32_t node) const;
    // Each start's node and key where the graph holds it.
    Result<std::vector<std::optional<GenItem>>> graph_items(const std::vector<Oid>& starts) const;
    // The node's parents; graph and held nodes share one buffer, valid until the next call.
    Result<std::span<const uint32_t>> parents_of(uint32_t node);
    std::span<const uint32_t> held_parents(uint32_t node);
    Status check_graph_parents(uint32_t node, std::span<const uint32_t> parents) const;
    void queue_for_counting(const GenItem& item);
    std::optional<uint32_t> next_to_count(uint64_t cutoff);
    Status compute_indegrees(uint64_t cutoff);
    void count_held_children();
    Status push_output(uint32_t node);

    CommitSource& source_;
    const CommitGraph* graph_;
    uint32_t graphCount_;
    Order order_;
    CommitFacts facts_; // reused lookup buffer
    std::vector<uint32_t> parentBuffer_;
    std::vector<uint32_t> lastParents_;

    // Per commit the walk may meet: the graph's first, then the others.
    std::vector<uint8_t> flags_;
    // 32 bits: a commit may have far more children than 16 bits count.
    std::vector<uint32_t> indegree_;

    // Commits the source read ahead, numbered from graphCount_ to heldEnd_ by their place, with
    // the nodes of the parents their cache listed by id, by slot.
    HeldCommits held_;
    uint32_t heldEnd_;
    UnheldNodes unheldNodes_;
    // The starts whose reach is exactly the held commits, when the read ahead could tell; a walk
    // from them counts in-degrees with count_held_children().
    std::optional<std::vector<Oid>> heldReachedFrom_;
    // A bit per held commit that the walk reaches; empty when it reaches them all.
    std::vector<uint64_t> heldReached_;
    bool countHeldChildren_ = false;

    // Other commits, indexed by node - heldEnd_.
    std::vector<Oid> extraIds_;
    OidIndexMap extraIndex_;
    std::vector<uint64_t> extraGeneration_;
    std::vector<int64_t> extraTime_;
    std::vector<uint32_t> parentBegin_;
    std::vector<uint32_t> parentCount_;
    std::vector<uint32_t> parentPool_;

    std::vector<uint32_t> stack_;
    std::priority_queue<DateItem, std::vector<DateItem>, DateLess> dateQueue_;
    std::priority_queue<GenItem, std::vector<GenItem>, GenLess> indegreeQueue_;
    std::vector<uint32_t> uncounted_; // the same without a graph, where order does not matter
    // In-degrees are complete for every commit of at least this generation; above every
    // generation until the first computation.
    uint64_t minGeneration_ = UINT64_MAX;
};

} // namespace bt
