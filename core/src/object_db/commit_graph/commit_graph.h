#pragma once

#include "object_db/object/oid_list.h"
#include "utils/byte_range.h"
#include "utils/mapped_file.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

// One mapped commit-graph file, its chunk table checked.
struct CommitGraphFile {
    MappedFile mapping;
    uint32_t fanout[256] = {};
    ByteRange oid_lookup_range;
    ByteRange commit_data_range;
    std::optional<ByteRange> generation_data_range;
    std::optional<ByteRange> generation_data_overflow_range;
    std::optional<ByteRange> extra_edge_list_range;
    std::optional<ByteRange> base_graphs_range;
    uint8_t base_graph_count = 0;
    Oid checksum{};

    uint32_t commit_count() const { return fanout[255]; }
};

Result<CommitGraphFile> open_commit_graph_file(const std::string& path);

struct GraphCommit {
    OidList parents;
    uint64_t generation = 0;
    int64_t committer_time = 0;
};

struct GraphKey {
    uint64_t generation = 0;
    int64_t committer_time = 0;
};

// The graph of an object database: one file, or the layers of a chain, base first. Global
// positions count through the layers in order.
class CommitGraph {
public:
    explicit CommitGraph(std::vector<CommitGraphFile> files);

    Result<std::optional<GraphCommit>> find_commit(const Oid& id) const;

    // Commits addressed by their global position, as the walks number them.
    uint32_t commit_count() const { return commitCount_; }
    std::optional<uint32_t> position_of(const Oid& id) const;
    // `position` must be below commit_count().
    const uint8_t* oid_bytes(uint32_t position) const;
    Result<GraphKey> key_at(uint32_t position) const;
    // Replaces `out` with the parents' positions, in parent order.
    Status parents_at(uint32_t position, std::vector<uint32_t>& out) const;

    const std::vector<CommitGraphFile>& files() const { return files_; }
    // Corrected commit dates are used only when every layer has them.
    bool uses_corrected_dates() const { return correctedDates_; }

private:
    struct Located {
        const CommitGraphFile* file;
        uint32_t local;
    };
    Located locate_valid(uint32_t position) const;
    Result<const uint8_t*> entry(const Located& at) const;

    std::vector<CommitGraphFile> files_;
    uint32_t commitCount_ = 0;
    bool correctedDates_ = false;
};

// The graph of the first of the object directories (the store, then its alternates) that has one:
// its "info/commit-graph", else its chain. None when there is none.
Result<std::optional<CommitGraph>> load_commit_graph(const std::vector<std::string>& objectDirs);

} // namespace bt
