/*
 * Loads git commit-graph data and answers lookups of a commit's parents, committer time and
 * generation from the mapped bytes. load_commit_graph goes through the object stores in order and,
 * in each, tries the single file before the layered chain. open_commit_graph_file checks the
 * layout that later reads depend on, and usable rejects graphs whose ids are not sorted. A commit
 * is addressed by a position that counts across the layers from the bottom one up, so the order of
 * files_ must stay the order of the chain.
 */
#include "object_db/commit_graph/commit_graph.h"
#include "utils/sorted_ids.h"

#include "parsing/parse_cursor.h"
#include "utils/whole_file.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <sys/stat.h>

namespace bt {
namespace {

// A parent field holds ParentNone, a position, or an index into the extra edge list when the top
// bit, ParentExtra, is set. ParentNone has that bit clear, so it must be compared for before the
// field is taken as a position.
constexpr uint32_t ParentNone = 0x70000000u;
constexpr uint32_t ParentExtra = 0x80000000u;
// Of an entry's 36 bytes, those at 20 and 24 are the parent fields, 28 holds the generation
// together with the top two bits of the time, and 32 the rest of the time.
constexpr size_t EntrySize = 36;

std::string n(uint64_t value) { return std::to_string(value); }

bool is_regular_file(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Error condition_failed(const char* condition, uint64_t left, uint64_t right)
{
    return Error(std::string("Condition failed: `") + condition + "` (" + n(left) + " vs " + n(right) + ")");
}

std::string graph_name(const Oid& checksum) { return "info/commit-graphs/graph-" + format_oid_hex(checksum) + ".graph"; }

// Compares the checksum stored at the end of the layer with the hash the chain lists for it; the
// contents are not hashed again.
Status check_checksum(const CommitGraphFile& file, const Oid& hash)
{
    if (file.checksum != hash)
        return Error("Condition failed: `file.checksum == hash` (" + format_oid_hex(file.checksum) + " vs " +
                     format_oid_hex(hash) + ")");
    return success();
}

// Ids out of order would make lookups miss commits and list others (the null id, say) twice.
bool ids_ascending(const CommitGraphFile& file)
{
    // position_of takes neighbouring fanout entries as the bounds of its search, so they must not
    // decrease.
    for (int b = 1; b < 256; ++b)
        if (file.fanout[b] < file.fanout[b - 1])
            return false;
    // Every call of the library checks a large graph's million ids again: their first eight
    // bytes as numbers settle nearly every pair without a call.
    const uint8_t* ids = file.mapping.data() + file.oid_lookup_range.start;
    for (uint32_t i = 1; i < file.commit_count(); ++i) {
        const uint8_t* previous = ids + 20ull * (i - 1);
        const uint64_t before = read_be64(previous);
        const uint64_t after = read_be64(previous + 20);
        // When the first eight bytes are equal, the other twelve decide: previous + 28 is byte 8
        // of the following id. Two equal ids fail as well.
        if (before > after || (before == after && std::memcmp(previous + 8, previous + 28, 12) >= 0))
            return false;
    }
    return true;
}

// Each layer names the layers below it, in order; a chain listed in another order would give
// parent positions that point into the wrong layer.
bool layer_matches_chain(const CommitGraphFile& file, const std::vector<Oid>& below)
{
    if (file.base_graph_count != below.size())
        return false;
    // The bottom layer has nothing below it and needs no list of base graphs.
    if (below.empty())
        return true;
    if (!file.base_graphs_range || file.base_graphs_range->size() != 20 * below.size())
        return false;
    const uint8_t* listed = file.mapping.data() + file.base_graphs_range->start;
    for (size_t i = 0; i < below.size(); ++i)
        if (std::memcmp(listed + 20 * i, below[i].data(), 20) != 0)
            return false;
    return true;
}

// The chain's layers up to the first one that is found nowhere: later layers build on it and
// their parent positions would be wrong without it. A layer is looked for in the chain's own
// store first, then in the others. None when a layer does not build on the layers listed before
// it, as git reports such a chain invalid.
Result<std::optional<std::vector<CommitGraphFile>>> load_chain(const std::vector<std::string>& dirs, size_t own,
                                                               const std::string& text)
{
    std::vector<CommitGraphFile> files;
    std::vector<Oid> hashes;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        std::string_view line(text.data() + start, nl - start);
        start = nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto hash = parse_oid(line);
        if (!hash.ok())
            return std::move(hash).error().context("invalid commit-graph chain: line not a hash");
        const std::string name = graph_name(*hash);
        bool found = false;
        // k == 0 is the chain's own store, and k - 1 indexes the others, with the own store left
        // out the second time. With own == 1 and three stores the order is 1, 0, 2.
        for (size_t k = 0; k <= dirs.size() && !found; ++k) {
            if (k == own + 1)
                continue;
            const std::string path = join_path(dirs[k == 0 ? own : k - 1], name);
            if (!is_regular_file(path))
                continue;
            // A layer that exists but cannot be opened is an error; the remaining stores are not
            // tried for another copy.
            auto file = open_commit_graph_file(path);
            if (!file.ok())
                return std::move(file).error().context("open chain commit graph '" + path + "'");
            BT_TRY(check_checksum(*file, *hash));
            if (!layer_matches_chain(*file, hashes))
                return std::optional<std::vector<CommitGraphFile>>();
            files.push_back(std::move(*file));
            hashes.push_back(*hash);
            found = true;
        }
        if (!found)
            break;
    }
    return std::optional<std::vector<CommitGraphFile>>(std::move(files));
}

// Every call of the library opens the graph again, and checking a million ids takes
// milliseconds: a file found in order (the same file, checksum, size and time) is not checked again.
bool ids_ascending_once(const CommitGraphFile& file)
{
    // The defaulted comparison gives the order std::set needs. A file that is replaced or
    // rewritten differs in at least one of these fields in the usual case and so is checked anew.
    struct Checked {
        uint64_t device;
        uint64_t inode;
        Oid checksum;
        size_t size;
        time_t seconds;
        long nanoseconds;
        auto operator<=>(const Checked&) const = default;
    };
    static std::mutex mutex;
    static std::set<Checked> checked;
    const MappedFile& mapping = file.mapping;
    const Checked key{mapping.device(), mapping.inode(), file.checksum, mapping.size(),
                      mapping.modified().tv_sec, mapping.modified().tv_nsec};
    {
        // The lock is released before the long scan so that other threads can go on. Two threads
        // may then scan the same file at once, which is harmless, as inserting the key twice
        // changes nothing.
        std::lock_guard lock(mutex);
        if (checked.count(key))
            return true;
    }
    if (!ids_ascending(file))
        return false;
    // Only success is remembered; a file that fails is scanned again on the next load.
    std::lock_guard lock(mutex);
    checked.insert(key);
    return true;
}

// A graph whose ids are out of order is ignored: the objects answer instead.
std::optional<CommitGraph> usable(std::vector<CommitGraphFile> files)
{
    // A chain whose first layer was found in no store arrives here empty and counts as no graph.
    if (files.empty())
        return std::nullopt;
    // One bad layer rejects the whole graph, since positions and parent links run across the
    // layers.
    for (const CommitGraphFile& file : files)
        if (!ids_ascending_once(file))
            return std::nullopt;
    return CommitGraph(std::move(files));
}

// The graph of one store: its single file, else its chain.
Result<std::optional<CommitGraph>> load(const std::vector<std::string>& dirs, size_t own)
{
    const std::string& dir = dirs[own];
    const std::string single = join_path(dir, "info/commit-graph");
    if (is_regular_file(single)) {
        BT_TRY_ASSIGN(CommitGraphFile file, open_commit_graph_file(single));
        std::vector<CommitGraphFile> files;
        files.push_back(std::move(file));
        // An unusable single file does not end the search: the chain of the same store is tried
        // next.
        if (auto graph = usable(std::move(files)))
            return graph;
    }
    BT_TRY_ASSIGN(auto chainText, read_file_if_exists(join_path(dir, "info/commit-graphs/commit-graph-chain"), CommitGraphChainFile));
    if (chainText && !chainText->empty()) {
        BT_TRY_ASSIGN(auto files, load_chain(dirs, own, *chainText));
        if (files)
            if (auto graph = usable(std::move(*files)))
                return graph;
    }
    return std::optional<CommitGraph>();
}

} // namespace

// The first store with a usable graph answers alone; graphs of several stores are not merged. An
// error stops the search instead of moving on to the next store, and from the second store on it
// also names the directory.
Result<std::optional<CommitGraph>> load_commit_graph(const std::vector<std::string>& objectDirs)
{
    for (size_t i = 0; i < objectDirs.size(); ++i) {
        auto graph = load(objectDirs, i);
        if (!graph.ok() && i > 0)
            return std::move(graph).error().context("open alt commit graph '" + objectDirs[i] + "'");
        if (!graph.ok())
            return graph;
        if (*graph)
            return graph;
    }
    return std::optional<CommitGraph>();
}

// The layout is an 8-byte header, a chunk table, the chunks and a 20-byte checksum. Sizes are
// checked here for the fanout, id lookup and generation chunks, which are later read by position
// without another check. Reads of commit data, extra edges and generation overflow check their
// bounds at the time of the read.
Result<CommitGraphFile> open_commit_graph_file(const std::string& path)
{
    CommitGraphFile file;
    BT_TRY_ASSIGN(file.mapping, MappedFile::open(path));
    const uint8_t* p = file.mapping.data();
    const size_t len = file.mapping.size();
    // 28 bytes are the header and the checksum, so the subtractions of 8 and 20 below cannot wrap.
    if (len < 28)
        return Error("Invalid commit-graph file '" + path + "'. File is too small (" + n(len) + ")");
    if (std::memcmp(p, "CGPH", 4) != 0)
        return Error("Incorrect commit-graph signature in '" + path + "'");
    if (p[4] != 1)
        return Error("Unsupported commit graph version '" + n(p[4]) + "'");
    if (p[5] != 1)
        return Error("Unsupported hash version '" + n(p[5]) + "'");
    const size_t chunks = p[6];
    if (chunks == 0)
        return Error("No chunks in commit graph");
    // The table has one 12-byte entry more than there are chunks. Three chunks take 48 bytes, so
    // the first chunk can start at offset 56 at the earliest.
    if ((chunks + 1) * 12 > len - 8)
        return Error("commit-graph chunk table of " + n(chunks) + " chunks does not fit the file");
    std::memcpy(file.checksum.data(), p + len - 20, 20);
    const size_t trailer = len - 20;
    std::map<std::string, ByteRange> ranges;
    for (size_t i = 0; i < chunks; ++i) {
        const uint8_t* entry = p + 8 + 12 * i;
        const std::string id(reinterpret_cast<const char*>(entry), 4);
        const uint64_t offset = read_be64(entry + 4);
        // A chunk ends where the next table entry says the following one starts; the last chunk is
        // taken to run up to the checksum.
        uint64_t end = trailer;
        if (i + 1 < chunks) {
            end = read_be64(entry + 12 + 4);
            if (end >= trailer)
                return Error("chunks extend beyond the trailer");
        }
        // Refusing an offset past the end keeps the range's size from wrapping, and the lower
        // bound keeps chunks out of the header and table.
        if (offset > end || offset < 8 + (chunks + 1) * 12)
            return Error("commit-graph chunk '" + display_text(id) + "' has a bad offset " + n(offset));
        ranges[id] = ByteRange{size_t(offset), size_t(end)};
        // 256 counts of four bytes each.
        if (id == "OIDF" && end - offset != 1024)
            return Error("oid fanout chunk has wrong length");
    }
    auto chunk = [&](const char* id) -> std::optional<ByteRange> {
        auto it = ranges.find(id);
        return it == ranges.end() ? std::nullopt : std::optional<ByteRange>(it->second);
    };
    const auto fanout = chunk("OIDF");
    if (!fanout)
        return Error("missing oid fanout chunk");
    if (!chunk("OIDL"))
        return Error("missing oid lookup chunk");
    if (!chunk("CDAT"))
        return Error("missing commit data chunk");
    file.oid_lookup_range = *chunk("OIDL");
    file.commit_data_range = *chunk("CDAT");
    file.generation_data_range = chunk("GDA2");
    file.generation_data_overflow_range = chunk("GDO2");
    file.extra_edge_list_range = chunk("EDGE");
    file.base_graphs_range = chunk("BASE");
    file.base_graph_count = p[7];
    for (int b = 0; b < 256; ++b)
        file.fanout[b] = read_be32(p + fanout->start + 4 * b);
    const uint64_t count = file.commit_count();
    // oid_bytes indexes this table without a bounds check, so the size must match exactly: 1000
    // commits need 20000 bytes.
    if (file.oid_lookup_range.size() != 20 * count)
        return Error("oid fanout chunk has wrong length");
    // key_at reads four bytes per commit from this chunk by position, relying on this check.
    if (file.generation_data_range && file.generation_data_range->size() / 4 != count)
        return Error("generation chunk is wrong size");
    return file;
}

CommitGraph::CommitGraph(std::vector<CommitGraphFile> files) : files_(std::move(files))
{
    // Corrected dates are used only if every layer has them. Mixing them with the plain generation
    // numbers of another layer would make keys that cannot be compared.
    correctedDates_ = true;
    for (const CommitGraphFile& file : files_) {
        correctedDates_ = correctedDates_ && file.generation_data_range.has_value();
        commitCount_ += file.commit_count();
    }
}

// Turns a position in the whole graph into a layer and an index within it. With layers of 100 and
// 40 commits, position 120 is index 20 of the second. The position must be below the total commit
// count, as the walk has no other end.
CommitGraph::Located CommitGraph::locate_valid(uint32_t position) const
{
    const CommitGraphFile* file = files_.data();
    while (position >= file->commit_count()) {
        position -= file->commit_count();
        ++file;
    }
    return Located{file, position};
}

// The pointer leads into the mapped file and is valid only while that mapping exists.
const uint8_t* CommitGraph::oid_bytes(uint32_t position) const
{
    const Located at = locate_valid(position);
    return at.file->mapping.data() + at.file->oid_lookup_range.start + 20ull * at.local;
}

std::optional<uint32_t> CommitGraph::position_of(const Oid& id) const
{
    uint32_t base = 0;
    for (const CommitGraphFile& file : files_) {
        const uint8_t b = id[0];
        // fanout[b] counts the ids whose first byte is at most b, so the ids starting with b lie
        // from fanout[b - 1] up to, but not including, fanout[b]. With counts of 30 and 42 only
        // indexes 30 to 41 are searched.
        uint32_t lo = b == 0 ? 0 : file.fanout[b - 1];
        uint32_t hi = file.fanout[b];
        if (hi <= file.commit_count() && lo <= hi)
            if (const auto at = find_sorted_id(file.mapping.data() + file.oid_lookup_range.start, id, lo, hi, 0,
                                               UINT64_MAX))
                return base + *at;
        // Adding the sizes of the layers passed so far turns a layer's own index into a graph
        // position, the reverse of locate_valid.
        base += file.commit_count();
    }
    return std::nullopt;
}

// Opening the file does not compare the size of the commit data with the commit count, so the
// bound is checked here. Index 2 covers bytes 72 to 107 of the chunk.
Result<const uint8_t*> CommitGraph::entry(const Located& at) const
{
    const ByteRange& data = at.file->commit_data_range;
    const uint64_t entryEnd = data.start + EntrySize * (uint64_t(at.local) + 1);
    if (data.end < entryEnd)
        return condition_failed("self.commit_data_range.end >= commit_data_entry_range.end", data.end, entryEnd);
    return at.file->mapping.data() + entryEnd - EntrySize;
}

Result<GraphKey> CommitGraph::key_at(uint32_t position) const
{
    const Located at = locate_valid(position);
    BT_TRY_ASSIGN(const uint8_t* e, entry(at));
    const uint32_t high = read_be32(e + 28);
    // The low two bits of the word at 28 are bits 32 and 33 of the time, the other thirty the
    // generation. A word of 21 gives generation 5 and adds 2^32 to the time.
    const uint64_t time = (uint64_t(high & 3) << 32) | read_be32(e + 32);
    GraphKey key{high >> 2, int64_t(time)};
    if (!correctedDates_)
        return key;
    const CommitGraphFile& file = *at.file;
    const uint8_t* base = file.mapping.data();
    const uint32_t offset = read_be32(base + file.generation_data_range->start + 4ull * at.local);
    // With the top bit clear, the value is the distance from the committer time to the corrected
    // date: time 1000 and offset 5 give 1005. With it set, the other 31 bits index the overflow
    // chunk, whose 8-byte entries hold distances too large for this field.
    if (!(offset & 0x80000000u)) {
        key.generation = time + offset;
        return key;
    }
    if (!file.generation_data_overflow_range)
        return Error("commit-graph requires overflow generation data but has none");
    const ByteRange& over = *file.generation_data_overflow_range;
    const uint64_t overflowAt = over.start + 8ull * (offset & 0x7FFFFFFFu);
    if (overflowAt + 8 > over.end)
        return Error("generation overflow entry " + n(offset & 0x7FFFFFFFu) + " lies outside its chunk");
    key.generation = time + read_be64(base + overflowAt);
    return key;
}

// Replaces the contents of out with the parents' positions in their recorded order, first parent
// first. After an error out may already hold some of them, so callers should use it only on
// success.
Status CommitGraph::parents_at(uint32_t position, std::vector<uint32_t>& out) const
{
    out.clear();
    const Located at = locate_valid(position);
    BT_TRY_ASSIGN(const uint8_t* e, entry(at));
    const uint32_t first = read_be32(e + 20), second = read_be32(e + 24);
    const bool firstNone = first == ParentNone, secondNone = second == ParentNone;
    const bool firstExtra = !firstNone && (first & ParentExtra), secondExtra = !secondNone && (second & ParentExtra);
    // A second parent needs a first one, and only the second field may point into the extra edge
    // list; other combinations are reported as errors.
    if (firstNone && !secondNone)
        return Error(secondExtra ? "Incorrect parents: None-Extra" : "Incorrect parents: None-Index");
    if (firstExtra)
        return Error(secondNone ? "Incorrect parents: Extra-None"
                                : secondExtra ? "Incorrect parents: Extra-Extra" : "Incorrect parents: Extra-Index");
    auto add = [&](uint32_t parent) -> Status {
        // A position past the graph's commits: the graph, not the history, is wrong.
        if (parent >= commitCount_)
            return Error::damaged_graph("find oid at " + n(parent - commitCount_));
        out.push_back(parent);
        return success();
    };
    if (firstNone)
        return success();
    BT_TRY(add(first));
    if (secondNone)
        return success();
    // One or two parents fit in the entry itself, so the edge list is needed only for commits with
    // more.
    if (!secondExtra)
        return add(second);
    if (!at.file->extra_edge_list_range)
        return Error("commit-graph requires extra edge chunk but has none");
    const ByteRange& edges = *at.file->extra_edge_list_range;
    // The list is read from the given index until an edge with the top bit set, which marks the
    // last parent. If the second field is ParentExtra | 7 and edge 9 carries the mark, edges 7, 8
    // and 9 are parents two to four. A list without a mark ends in the bounds error below.
    for (uint64_t index = second & ~ParentExtra;; ++index) {
        const uint64_t end = edges.start + 4 * (index + 1);
        if (edges.end < end)
            return condition_failed("extra_edge_list_range.end >= entry_data_range.end", edges.end, end);
        const uint32_t edge = read_be32(at.file->mapping.data() + end - 4);
        BT_TRY(add(edge & ~ParentExtra));
        if (edge & ParentExtra)
            return success();
    }
}

// An id that no layer holds gives an empty optional, which is different from the error returned
// for damaged graph data.
Result<std::optional<GraphCommit>> CommitGraph::find_commit(const Oid& id) const
{
    const std::optional<uint32_t> position = position_of(id);
    if (!position)
        return std::optional<GraphCommit>();
    BT_TRY_ASSIGN(GraphKey key, key_at(*position));
    std::vector<uint32_t> parents;
    BT_TRY(parents_at(*position, parents));
    GraphCommit commit;
    commit.generation = key.generation;
    commit.committer_time = key.committer_time;
    // parents_at accepted only positions below the commit count, as oid_bytes requires. Each one
    // is located anew because a parent may lie in another layer than its child.
    for (uint32_t parent : parents) {
        Oid parentId;
        std::memcpy(parentId.data(), oid_bytes(parent), 20);
        commit.parents.push_back(parentId);
    }
    return std::optional<GraphCommit>(std::move(commit));
}

} // namespace bt
