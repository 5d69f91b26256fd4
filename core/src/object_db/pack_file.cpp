/*
 * Maps a version 2 pack index and its pack, and reads objects out of them. An id becomes an index
 * position, the position a pack offset, and the offset an Entry holding the decoded header; from
 * there the data is inflated, or rebuilt through a chain of deltas. Many readers also take a
 * Piece, a copied stretch of the pack, and turn to the mapped file when the copy does not suffice.
 * The mapped files stay unchanged while reading; the working state, including the cache of delta
 * bases, lives in the Inflater the caller passes.
 */
#include "object_db/pack_file.h"

#include "object_db/delta.h"
#include "object_db/small_inflate.h"
#include "utils/sorted_ids.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

namespace bt {
namespace {

constexpr uint8_t OfsDelta = 6;
constexpr uint8_t RefDelta = 7;
// 8 bytes of magic and version, then 256 fanout counts of 4 bytes: 8 + 1024 = 1032. The id table
// starts here.
constexpr size_t IdxHeader = 1032;
// Bound on a type-and-size header, and separately on the distance of an offset delta. Checking
// that this many bytes are present up front lets the decoding loops read without a bounds check
// per byte.
constexpr size_t MaxHeaderBytes = 18;
// Deflate cannot expand data by more than this factor, so a declared size above
// it times the compressed bytes left is corrupt.
constexpr uint64_t MaxDeflateRatio = 1032;
// Objects this small (most commits, tags and small trees) are read whole, or far enough,
// without zlib.
constexpr uint64_t SmallObjectSize = 512;

// Gives each opened pack its own key in the delta base cache, so equal offsets in two packs do not
// mix. Uniqueness is all that matters, hence the relaxed increment.
std::atomic<uint64_t> nextPackId{1};

std::string n(uint64_t value) { return std::to_string(value); }

} // namespace

// The decoded header of one object. Its offsets count from the start of the pack even when the
// header was read from a copied piece, so an entry read from one can be inflated from the other.
struct PackFile::Entry {
    uint64_t offset = 0;
    uint8_t type = 0;
    // The inflated size the header declares; for a delta this is the length of the delta itself,
    // not of the object it yields.
    uint64_t size = 0;
    // Where the compressed bytes begin, past the header and, for a delta, past the reference to
    // its base.
    uint64_t dataStart = 0;
    uint64_t baseOffset = 0; // OBJ_OFS_DELTA
    Oid baseId{};            // OBJ_REF_DELTA
};

// Returns none when the .pack file is missing, and an error when either file is there but
// malformed. The header checks made here are what later methods rely on when they compute
// addresses in the index.
Result<std::optional<PackFile>> PackFile::open(std::string_view objectsDir, std::string_view baseName)
{
    const std::string dir = join_path(objectsDir, "pack");
    const std::string idxPath = join_path(dir, std::string(baseName) + ".idx");
    const std::string packPath = join_path(dir, std::string(baseName) + ".pack");
    struct stat st;
    if (::stat(packPath.c_str(), &st) != 0)
        return std::optional<PackFile>();

    PackFile pack;
    // The steps sit in a lambda so that one context naming the path covers each way they can fail.
    auto openIdx = [&]() -> Status {
        BT_TRY_ASSIGN(pack.idx_, MappedFile::open(idxPath));
        pack.idxModified_ = pack.idx_.modified();
        const size_t len = pack.idx_.size();
        const uint8_t* p = pack.idx_.data();
        if (len < 1064)
            return Error("Invalid .idx file '" + idxPath + "'. File is too small (" + n(len) + ")");
        if (!(p[0] == 0xFF && p[1] == 0x74 && p[2] == 0x4F && p[3] == 0x63))
            return Error("v1 .idx is not supported");
        const uint32_t version = read_be32(p + 4);
        if (version != 2)
            return Error("Unsupported .idx version " + n(version) + " in '" + idxPath + "'");
        for (int i = 0; i < 256; ++i)
            pack.fanout_[i] = read_be32(p + 8 + 4 * i);
        // Fanout entry i counts the ids whose first byte is at most i, so the last entry is the
        // total.
        pack.objectCount_ = pack.fanout_[255];
        // The id, CRC and offset tables must all lie inside the file.
        const uint64_t needed = IdxHeader + 28ull * pack.objectCount_;
        // 28 bytes an object are 20 of id, 4 of CRC and 4 of offset: 100 objects need 1032 + 2800
        // = 3832 bytes. The table of 8-byte offsets is not covered; offset_at checks it on use.
        if (needed > len)
            return Error("Invalid .idx file '" + idxPath + "'. It lists " + n(pack.objectCount_) +
                         " objects but is only " + n(len) + " bytes long");
        return success();
    };
    BT_TRY(openIdx().context("open .idx file '" + idxPath + "'"));

    auto openPack = [&]() -> Status {
        BT_TRY_ASSIGN(pack.pack_, MappedFile::open(packPath));
        const size_t len = pack.pack_.size();
        const uint8_t* p = pack.pack_.data();
        if (len < 12)
            return Error("Invalid .pack file '" + packPath + "'. File is too small (" + n(len) + ")");
        if (std::memcmp(p, "PACK", 4) != 0)
            return Error("Incorrect .pack signature in '" + packPath + "'");
        const uint32_t version = read_be32(p + 4);
        if (version != 2 && version != 3)
            return Error("Unsupported .pack version " + n(version) + " in '" + packPath + "'");
        pack.packObjectCount_ = read_be32(p + 8);
        return success();
    };
    BT_TRY(openPack().context("open .pack file '" + packPath + "'"));
    pack.id_ = nextPackId.fetch_add(1, std::memory_order_relaxed);
    return std::optional<PackFile>(std::move(pack));
}

// The fanout narrows the search to ids that share the first byte. With fanout_[1] = 10 and
// fanout_[2] = 14, an id starting with 02 can only be at positions 10 to 13. Counts that
// contradict each other make the id absent rather than raising an error.
std::optional<uint32_t> PackFile::position_of(const Oid& id) const
{
    const uint8_t b = id[0];
    const uint32_t lo = b == 0 ? 0 : fanout_[b - 1];
    const uint32_t hi = fanout_[b];
    if (hi > objectCount_ || lo > hi)
        return std::nullopt;
    return position_between(id, lo, hi, 0, UINT64_MAX);
}

// The range is not checked here: hi must not exceed objectCount_, or the search would leave the id
// table.
std::optional<uint32_t> PackFile::position_between(const Oid& id, uint32_t lo, uint32_t hi, uint64_t loKey,
                                                   uint64_t hiKey) const
{
    return find_sorted_id(idx_.data() + IdxHeader, id, lo, hi, loKey, hiKey);
}

// The 4-byte offsets follow the ids and CRCs, 24 bytes an object: with 3 objects, position 1 is
// read at 1032 + 72 + 4 = 1108. The result is not compared with the pack's size; read_entry does
// that.
Result<uint64_t> PackFile::offset_at(uint32_t position) const
{
    const uint64_t at = IdxHeader + 24ull * objectCount_ + 4ull * position;
    if (position >= objectCount_ || at + 4 > idx_.size())
        return Error("Cannot read fanout entry " + n(position));
    const uint32_t small = read_be32(idx_.data() + at);
    // A clear top bit means the value is the offset itself, which covers offsets below 2 GiB. With
    // the bit set, the rest is an index into the 8-byte table: 0x80000002 means its entry 2, 16
    // bytes into that table.
    if (!(small & 0x80000000u))
        return uint64_t(small);
    const uint32_t large = small & 0x7FFFFFFFu;
    const uint64_t largeAt = IdxHeader + 28ull * objectCount_ + 8ull * large;
    if (largeAt + 8 > idx_.size())
        return Error("Cannot read 8-byte table entry " + n(large));
    return read_be64(idx_.data() + largeAt);
}

// Fetches the cache lines of both the id and the 4-byte offset, for a caller about to read the
// two. A position out of range is ignored.
void PackFile::prefetch_place(uint32_t position) const
{
    if (position >= objectCount_)
        return;
    __builtin_prefetch(idx_.data() + IdxHeader + 20ull * position);
    __builtin_prefetch(idx_.data() + IdxHeader + 24ull * objectCount_ + 4ull * position);
}

void PackFile::prefetch_id(uint32_t position) const
{
    if (position < objectCount_)
        __builtin_prefetch(idx_.data() + IdxHeader + 20ull * position);
}

void PackFile::prefetch_object(uint64_t offset) const
{
    // A commit's head, most of a small one, lies on these lines.
    for (uint64_t line = 0; line < 4; ++line)
        if (offset + 64 * line < pack_.size())
            __builtin_prefetch(pack_.data() + offset + 64 * line);
}

// Does not check the position, which must be below object_count().
Oid PackFile::id_at(uint32_t position) const
{
    Oid out;
    std::memcpy(out.data(), idx_.data() + IdxHeader + 20ull * position, 20);
    return out;
}

// Depends on the pack rather than on this opening of it, unlike id_, so read_pack_commits can use
// it to recognise a pack whose commits are already cached.
Oid PackFile::checksum() const
{
    // The index ends with the pack's checksum and its own.
    Oid out;
    std::memcpy(out.data(), idx_.data() + idx_.size() - 40, 20);
    return out;
}

// None means the index does not list the id; an id that is listed but cannot be read is an error.
Result<std::optional<Object>> PackFile::find(const Oid& id, Inflater& inflater) const
{
    const auto position = position_of(id);
    if (!position)
        return std::optional<Object>();
    BT_TRY_ASSIGN(uint64_t offset, offset_at(*position));
    BT_TRY_ASSIGN(Object object, read_at(offset, inflater));
    return std::optional<Object>(std::move(object));
}

// Reads a stretch of the pack into the caller's buffer, cut at the pack's end: from 900 in a pack
// of 1000 bytes, a count of 400 reads 100. The piece refers to the buffer, so the buffer must stay
// unchanged while the piece is in use. None tells the caller to do without a copy.
std::optional<PackFile::Piece> PackFile::copy_piece(const std::optional<FileReader>& file, uint64_t start,
                                                   uint64_t count, std::string& buffer) const
{
    if (!file || start >= size() || !file->read(start, size_t(std::min(count, size() - start)), buffer))
        return std::nullopt;
    return Piece{start, buffer};
}

// Follows a delta to its base by headers alone, since a delta has the kind of the object at the
// end of its chain. None means that a base named by id is not in this pack. Bounding the number of
// steps also ends a chain that loops.
Result<std::optional<ObjectKind>> PackFile::kind_at(uint64_t offset, const Piece* copy) const
{
    uint64_t at = offset;
    for (size_t depth = 0; depth <= MaxDeltaDepth; ++depth) {
        BT_TRY_ASSIGN(Entry e, read_entry_from(at, copy));
        if (e.type == OfsDelta) {
            at = e.baseOffset;
        } else if (e.type == RefDelta) {
            const auto position = position_of(e.baseId);
            if (!position)
                return std::optional<ObjectKind>();
            BT_TRY_ASSIGN(at, offset_at(*position));
        } else {
            return std::optional<ObjectKind>(ObjectKind(e.type));
        }
    }
    return Error("Delta chain at " + n(offset) + " is deeper than " + n(MaxDeltaDepth) + " objects");
}

// Looks at this one header and follows nothing, so none means a delta of whatever kind.
Result<std::optional<ObjectKind>> PackFile::stored_kind_at(uint64_t offset, const Piece* copy) const
{
    BT_TRY_ASSIGN(Entry e, read_entry_from(offset, copy));
    if (e.type == OfsDelta || e.type == RefDelta)
        return std::optional<ObjectKind>();
    return std::optional<ObjectKind>(ObjectKind(e.type));
}

Result<PackFile::Entry> PackFile::read_entry_from(uint64_t offset, const Piece* copy) const
{
    // An offset before the copy would wrap around when made relative to it. Failure in the copy is
    // not final, since the header may merely be cut off at its end; the map gives the verdict.
    if (copy && offset >= copy->start)
        if (Result<Entry> e = read_entry(offset, *copy); e.ok())
            return e;
    return read_entry(offset, whole());
}

Result<PackFile::Entry> PackFile::read_entry(uint64_t o, const Piece& piece) const
{
    // Bytes are read at their place in the piece; what an entry records are pack offsets.
    const uint64_t len = piece.bytes.size();
    const auto* p = reinterpret_cast<const uint8_t*>(piece.bytes.data());
    const uint64_t r = o - piece.start;
    Entry e;
    e.offset = o;
    auto header = [&]() -> Status {
        // Testing r first keeps len - r from wrapping. Requiring all 18 bytes does not refuse a
        // pack's last object, because a 20-byte checksum follows it.
        if (r > len || len - r < MaxHeaderBytes)
            return Error("read object header at " + n(o));
        uint8_t c = p[r];
        // The first byte holds a continuation bit, 3 bits of type and the low 4 bits of the size;
        // later bytes add 7 bits each, lowest first. The bytes 95 0A give type 1 and size 5 + (10
        // << 4) = 165.
        e.type = (c >> 4) & 7;
        e.size = c & 15;
        size_t used = 1;
        unsigned shift = 4;
        while (c & 0x80) {
            if (used == MaxHeaderBytes)
                return Error("Read 18 bytes and failed to find a 0-MSB byte. Failed to parse object's variable length");
            c = p[r + used++];
            const uint64_t group = c & 0x7f;
            // Refuses a size whose set bits would be shifted out: at shift 60 only 4 bits still
            // fit. Groups of zero are harmless at any position, but shifting by 64 or more is
            // undefined, so they skip the shift below.
            if (group && (shift >= 64 || group >> (64 - shift)))
                return Error("out of range integral type conversion attempted")
                    .context("convert u128 object length to usize");
            if (shift < 64)
                e.size |= group << shift;
            shift += 7;
        }
        // With 0 and 5 refused, a type that is not a delta is 1 to 4, which the casts to
        // ObjectKind elsewhere depend on.
        if (e.type == 0)
            return Error("0 is an invalid type for a packfile object");
        if (e.type == 5)
            return Error("Invalid .pack file object type 5");
        e.dataStart = o + used;
        return success();
    };
    // The message is made only on failure: every object read passes here.
    if (Status decoded = header(); !decoded.ok())
        return std::move(decoded).error().context("Cannot decode object header at " + n(o));

    if (e.type == OfsDelta) {
        const uint64_t start = e.dataStart - piece.start;
        uint64_t at = start;
        // The header check guarantees that the position is not beyond len, so the subtraction
        // cannot wrap.
        if (len - at < MaxHeaderBytes)
            return Error("read negative offset data from ofs-delta object");
        uint8_t c = p[at++];
        uint64_t distance = c & 0x7f;
        while (c & 0x80) {
            // The first test keeps the loop within the 18 bytes checked above, the second keeps
            // the next shift by 7 from overflowing.
            if (at - start == MaxHeaderBytes || distance >= (UINT64_MAX >> 7) - 1)
                return Error("Offset-delta distance at " + n(o) + " does not fit 64 bits");
            c = p[at++];
            // The added 1 makes longer codes start where shorter ones end: one byte reaches 127,
            // and 80 00 means (0 + 1) << 7 = 128.
            distance = ((distance + 1) << 7) | (c & 0x7f);
        }
        // The base must lie strictly before the delta and inside the pack. Chains of offset deltas
        // therefore move towards the start and cannot loop.
        if (distance > o || distance == 0)
            return Error("Detected a offset delta object has an offset of -" + n(distance) + " bytes from " + n(o) +
                         ", which is out of bounds");
        e.baseOffset = o - distance;
        e.dataStart = piece.start + at;
    } else if (e.type == RefDelta) {
        if (len - (e.dataStart - piece.start) < 20)
            return Error("Detected a ref delta, but failed to read 20 bytes SHA");
        std::memcpy(e.baseId.data(), p + (e.dataStart - piece.start), 20);
        e.dataStart += 20;
    }
    return e;
}

// Returns everything from the compressed data to the piece's end, because the pack does not record
// the compressed length; the inflating code finds the end of the stream itself.
Result<std::string_view> PackFile::entry_input(const Entry& e, const Piece& piece) const
{
    const uint64_t len = piece.bytes.size();
    const uint64_t start = e.dataStart - piece.start;
    if (start > len)
        return Error("read compressed data of .pack file");
    const uint64_t available = len - start;
    // Stops a corrupt size before memory is allocated for it. Dividing avoids the overflow a
    // multiplication could have: 1000000 / 1032 = 968, so that size is refused when only 900 bytes
    // are left.
    if (e.size / MaxDeflateRatio > available)
        return Error("Object at " + n(e.offset) + " declares " + n(e.size) + " bytes, more than the " +
                     n(available) + " bytes left in the pack can hold");
    return piece.bytes.substr(start);
}

// The entry may have been read from the map, so its data can begin before the copy or past its
// end; both are ruled out before the copy is tried.
Result<std::string> PackFile::inflate_entry_from(const Entry& e, Inflater& inflater, const Piece* copy) const
{
    // An object that runs past the copy's end is read again from the map.
    if (copy && e.dataStart >= copy->start && e.dataStart - copy->start <= copy->bytes.size())
        if (Result<std::string> data = inflate_entry(e, inflater, *copy); data.ok())
            return data;
    return inflate_entry(e, inflater, whole());
}

Result<std::string> PackFile::inflate_entry(const Entry& e, Inflater& inflater, const Piece& piece) const
{
    BT_TRY_ASSIGN(std::string_view input, entry_input(e, piece));
    if (e.size <= SmallObjectSize) {
        std::string data(size_t(e.size), '\0');
        // The quick result counts only if the stream ended at exactly the declared size. In all
        // other cases zlib decodes the object again and supplies the error if there is one.
        if (const auto small = small_inflate(input, data.data(), data.size()); small && small->ended &&
                                                                              small->produced == e.size)
            return data;
    }
    std::string data;
    try {
        data.resize(e.size);
    } catch (const std::bad_alloc&) {
        return Error("Cannot allocate " + n(e.size) + " bytes for the object at " + n(e.offset));
    }
    // The inflater is shared by successive reads and may still hold the state of a stream that was
    // left halfway.
    inflater.reset();
    if (Status inflated = inflater.finish_exact(input, data.data(), data.size()); !inflated.ok())
        return std::move(inflated).error().context("decompress packed object at '" + n(e.offset) + "'");
    return data;
}

// Fills data with the start of the object, at least through the stop's last line unless an early
// stop applies, or with the whole object if that line never comes. What was in data before is
// replaced.
Status PackFile::inflate_entry_until(const Entry& e, const Piece& piece, Inflater& inflater, const LineStop& stop,
                                     const EarlyLook* early, std::string& data) const
{
    BT_TRY_ASSIGN(std::string_view input, entry_input(e, piece));
    // Unlike inflate_entry, this tries the quick decoder on larger objects too, since the wanted
    // lines may lie within the first 512 bytes.
    data.resize(size_t(std::min(e.size, SmallObjectSize)));
    if (const auto small = small_inflate(input, data.data(), data.size(), early, stop)) {
        data.resize(small->produced);
        if ((small->ended && data.size() == e.size) || small->lastLineOut)
            return success();
    }
    // Read on to the last line, which the early stop's lines come before.
    const std::string_view lastLine = stop.lastLine;
    // Counts the line only where it starts a line and its newline has arrived; the same words in
    // the middle of a line do not match, and a line cut off by the step does not suffice.
    const auto done = [&](std::string_view inflated) {
        for (size_t line = inflated.find(lastLine); line != std::string_view::npos;
             line = inflated.find(lastLine, line + 1))
            if (line == 0 || inflated[line - 1] == '\n')
                return inflated.find('\n', line) != std::string_view::npos;
        return false;
    };
    // What the quick decoder produced is dropped, because zlib has to start from the beginning of
    // the stream.
    data.clear();
    // zlib decodes at its fast pace only while this much room is left: without it a small
    // object is decoded wholly at the slow one.
    constexpr size_t FastRoom = 258;
    // With that room a first step holds the header of nearly every commit.
    constexpr uint64_t FirstStep = 256;
    size_t consumed = 0;
    inflater.reset();
    while (data.size() < e.size) {
        const size_t filled = data.size();
        // Aims at twice the text so far, capped by the declared size. For an object of 5000 bytes
        // the first buffer is 256 + 258 = 514; if that fills up, the next target is 1028, plus the
        // room again.
        const auto step = size_t(std::min<uint64_t>(e.size, std::max<uint64_t>(FirstStep, 2 * filled)) - filled);
        data.resize(filled + step + FastRoom);
        auto progress = inflater.inflate(input.substr(consumed), data.data() + filled, data.size() - filled);
        if (!progress.ok())
            return std::move(progress).error().context("decompress packed object at '" + n(e.offset) + "'");
        consumed += progress->consumed;
        data.resize(filled + progress->produced);
        if (done(data))
            return success();
        // Without this, a truncated stream that yields nothing more would keep the loop running.
        if (progress->ended || progress->produced == 0)
            break;
    }
    // The extra room lets a stream produce more than was declared, so this catches objects that
    // are too long as well as too short.
    if (data.size() != e.size)
        return Error("Decompressed unexpected number of bytes. Decompressed " + n(data.size()) + " but expected " +
                     n(e.size))
            .context("decompress packed object at '" + n(e.offset) + "'");
    return success();
}

// None means an object of another kind. A commit stored as a delta comes back whole, since its
// text exists only after the deltas have been applied.
Result<std::optional<std::string>> PackFile::read_commit_head_at(uint64_t offset, Inflater& inflater,
                                                                 const EarlyLook* early) const
{
    BT_TRY_ASSIGN(Entry e, read_entry(offset, whole()));
    if (e.type == OfsDelta || e.type == RefDelta) {
        BT_TRY_ASSIGN(Object object, read_at(offset, inflater));
        if (object.kind != ObjectKind::Commit)
            return std::optional<std::string>();
        return std::optional<std::string>(std::move(object.data));
    }
    if (e.type != uint8_t(ObjectKind::Commit))
        return std::optional<std::string>();
    std::string head;
    BT_TRY(inflate_entry_until(e, whole(), inflater, {"committer ", ""}, early, head));
    return std::optional<std::string>(std::move(head));
}

// Here false covers deltas as well as other kinds, so it does not prove that the object is no
// commit. A false found in the copy is final; only an error leads to a second read, which replaces
// whatever the first left in head.
Result<bool> PackFile::read_whole_commit_head_at(uint64_t offset, Inflater& inflater, std::string& head,
                                                 const Piece* copy, CommitHeadReach reach) const
{
    // An object that runs past the copy's end is read again from the map.
    if (copy && offset >= copy->start)
        if (Result<bool> read = read_whole_commit_head_in(*copy, offset, inflater, head, reach); read.ok())
            return read;
    return read_whole_commit_head_in(whole(), offset, inflater, head, reach);
}

Result<bool> PackFile::read_whole_commit_head_in(const Piece& piece, uint64_t offset, Inflater& inflater,
                                                 std::string& head, CommitHeadReach reach) const
{
    BT_TRY_ASSIGN(Entry e, read_entry(offset, piece));
    if (e.type != uint8_t(ObjectKind::Commit))
        return false;
    // When only the parents are wanted, the read may end once the author line has begun, because
    // the parents come before it. parse_commit_parents takes such a shortened head.
    const LineStop stop{"committer ", reach == CommitHeadReach::Parents ? "author " : ""};
    BT_TRY(inflate_entry_until(e, piece, inflater, stop, nullptr, head));
    return true;
}

// Rebuilds any object, delta or not. Bases met on the way are kept in the inflater's cache, so
// reading neighbours on the same chain with the same Inflater saves work.
Result<Object> PackFile::read_at(uint64_t offset, Inflater& inflater, const Piece* copy) const
{
    // Walk down to a stored object (or a cached base), then apply the deltas back up.
    std::vector<Entry> chain;
    std::unordered_set<uint64_t> seen;
    DeltaBaseCache& cache = inflater.base_cache();
    Object base;
    uint64_t at = offset;
    while (true) {
        if (const Object* cached = cache.find(id_, at)) {
            // Copied, not borrowed: the deltas below replace the data of base, and the cached
            // object must stay as it is.
            base = *cached;
            break;
        }
        BT_TRY_ASSIGN(Entry e, read_entry_from(at, copy));
        if (e.type != OfsDelta && e.type != RefDelta) {
            BT_TRY_ASSIGN(base.data, inflate_entry_from(e, inflater, copy));
            base.kind = ObjectKind(e.type);
            // An object read for itself is not cached; a non-empty chain shows that this one
            // serves as a base.
            if (!chain.empty())
                cache.insert(id_, at, base);
            break;
        }
        if (chain.size() == MaxDeltaDepth)
            return Error("Delta chain at " + n(offset) + " is deeper than " + n(MaxDeltaDepth) + " objects");
        // A base named by id can lie anywhere in the pack, even at a delta already visited, so
        // offsets are remembered to report a loop as such.
        if (!seen.insert(at).second)
            return Error("Delta chain at " + n(offset) + " loops back to offset " + n(at));
        if (e.type == OfsDelta) {
            at = e.baseOffset;
        } else {
            const auto position = position_of(e.baseId);
            // The base has to be in this same pack. Unlike kind_at, which answers none here, a
            // read cannot go on without it.
            if (!position)
                return Error("find src " + format_oid_hex(e.baseId) + " for ref-delta at " + n(e.offset));
            BT_TRY_ASSIGN(at, offset_at(*position));
        }
        chain.push_back(std::move(e));
    }
    // The last entry pushed is the one nearest the stored base. If A is a delta on B and B on a
    // stored C, the chain is A, B: B is rebuilt from C first, then A from B. The kind stays that
    // of C throughout.
    while (!chain.empty()) {
        const Entry e = std::move(chain.back());
        chain.pop_back();
        BT_TRY_ASSIGN(std::string delta, inflate_entry_from(e, inflater, copy));
        BT_TRY_ASSIGN(base.data, apply_delta(base.data, delta));
        // Intermediate results are bases of the next delta and worth keeping; the requested
        // object, which empties the chain, is not stored.
        if (!chain.empty())
            cache.insert(id_, e.offset, base);
    }
    return base;
}

} // namespace bt
