#pragma once

#include "object_db/inflater.h"
#include "object_db/object/object_kind.h"
#include "object_db/small_inflate.h"
#include "utils/mapped_file.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace bt {

// One ".idx"/".pack" pair, both memory-mapped. Read-only after open: any number of threads may
// read from it at once, each with its own Inflater.
class PackFile {
public:
    // Bytes of the pack from `start` on, copied out of it.
    struct Piece {
        uint64_t start = 0;
        std::string_view bytes;
    };

    // None when the ".pack" file is missing; an index or pack that is not valid is an error.
    static Result<std::optional<PackFile>> open(std::string_view objectsDir, std::string_view baseName);

    // None when the index does not list the id.
    Result<std::optional<Object>> find(const Oid& id, Inflater& inflater) const;
    // The object at a pack offset, delta chains resolved; the parts that `copy` holds read from it.
    Result<Object> read_at(uint64_t offset, Inflater& inflater, const Piece* copy = nullptr) const;
    // The kind of the object at a pack offset, read from the headers of its delta chain alone
    // (from `copy` where it holds them); none when a base lies outside this pack.
    Result<std::optional<ObjectKind>> kind_at(uint64_t offset, const Piece* copy = nullptr) const;
    // The kind of the object stored whole at an offset, from its header alone (read from `copy`
    // where it holds it); none for a delta.
    Result<std::optional<ObjectKind>> stored_kind_at(uint64_t offset, const Piece* copy = nullptr) const;
    // Where the pack's bytes end.
    uint64_t size() const { return pack_.size(); }

    // The commit at an offset from its start through its committer line at least (the whole
    // object when that line is missing, or when it is stored as a delta); none for another kind.
    // Walks need no more, and a message or signature is often most of a commit.
    // `early`, if given, may be called with the start of the commit while the rest is decoded.
    Result<std::optional<std::string>> read_commit_head_at(uint64_t offset, Inflater& inflater,
                                                           const EarlyLook* early = nullptr) const;

    // How far a commit's head is read: through its committer line, or only until its parents are
    // out (the author line then begun, or the head read through its committer line after all).
    enum class CommitHeadReach { Committer, Parents };
    // The same into `head`, which a reader of many commits keeps for the next, for a commit stored
    // whole; false for a delta or another kind. Read from `copy` where it holds the object.
    Result<bool> read_whole_commit_head_at(uint64_t offset, Inflater& inflater, std::string& head,
                                           const Piece* copy = nullptr,
                                           CommitHeadReach reach = CommitHeadReach::Committer) const;
    // The pack opened again for copying pieces out of it; none when its path now names another file.
    std::optional<FileReader> reader() const { return pack_.reader(); }
    // Up to `count` bytes from `start`, copied through `file` into `buffer`, which the piece views;
    // none where the pack ends before `start` or the copy fails.
    std::optional<Piece> copy_piece(const std::optional<FileReader>& file, uint64_t start, uint64_t count,
                                    std::string& buffer) const;

    // Lets go of the memory pages of the index and the pack once a pass over them is done.
    void release_pages() const
    {
        idx_.release_pages(0, idx_.size());
        release_object_pages();
    }
    // The same for the pack's objects only, leaving the index resident.
    void release_object_pages() const { pack_.release_pages(0, pack_.size()); }
    // The same for the pages wholly inside [begin, end) of the pack.
    void release_object_pages(uint64_t begin, uint64_t end) const { pack_.release_pages(begin, end); }

    // Position in the index's sorted id table, or none.
    std::optional<uint32_t> position_of(const Oid& id) const;
    // The same where the caller knows the id's place lies in [lo, hi), below object_count(), and
    // the id's bytes 1 to 8, read as a number, lie in [loKey, hiKey].
    std::optional<uint32_t> position_between(const Oid& id, uint32_t lo, uint32_t hi, uint64_t loKey,
                                             uint64_t hiKey) const;
    Result<uint64_t> offset_at(uint32_t position) const;
    // Starts loading the id and offset of a position, and of its neighbours on the same lines.
    void prefetch_place(uint32_t position) const;
    // Starts loading the id at a position below object_count().
    void prefetch_id(uint32_t position) const;
    // Starts loading the header and the first bytes of the object at an offset.
    void prefetch_object(uint64_t offset) const;
    // The id at a position below object_count().
    Oid id_at(uint32_t position) const;
    // The pack's checksum as its index records it: names the pack's content.
    Oid checksum() const;

    timespec idx_modified() const { return idxModified_; }
    uint32_t object_count() const { return objectCount_; }
    uint32_t pack_object_count() const { return packObjectCount_; }
    // Unique for the life of the process; keys the delta base caches.
    uint64_t id() const { return id_; }

    // Longest delta chain that is followed; longer chains are taken as corrupt.
    static constexpr size_t MaxDeltaDepth = 10000;

private:
    struct Entry; // a decoded object header
    PackFile() = default;
    Piece whole() const { return {0, pack_.bytes()}; }
    // The header of the object at `offset`, read from a piece that holds it.
    Result<Entry> read_entry(uint64_t offset, const Piece& piece) const;
    // The same from `copy` where it holds the header, else from the map.
    Result<Entry> read_entry_from(uint64_t offset, const Piece* copy) const;
    Result<std::string_view> entry_input(const Entry& entry, const Piece& piece) const;
    Result<std::string> inflate_entry(const Entry& entry, Inflater& inflater, const Piece& piece) const;
    // The same from `copy` where it holds the object, else from the map.
    Result<std::string> inflate_entry_from(const Entry& entry, Inflater& inflater, const Piece* copy) const;
    // Inflates until the line `stop` asks for, or to the end of the object.
    Status inflate_entry_until(const Entry& entry, const Piece& piece, Inflater& inflater, const LineStop& stop,
                               const EarlyLook* early, std::string& data) const;
    Result<bool> read_whole_commit_head_in(const Piece& piece, uint64_t offset, Inflater& inflater,
                                           std::string& head, CommitHeadReach reach) const;

    timespec idxModified_{};
    MappedFile idx_;
    uint32_t fanout_[256] = {};
    uint32_t objectCount_ = 0;
    MappedFile pack_;
    uint32_t packObjectCount_ = 0;
    uint64_t id_ = 0;
};

} // namespace bt
