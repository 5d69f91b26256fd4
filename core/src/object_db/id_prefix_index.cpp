#include "object_db/id_prefix_index.h"

#include "utils/mapped_file.h"
#include "utils/sorted_ids.h"
#include "utils/work_pool.h"

namespace bt {

namespace {

uint32_t prefix_of(const Oid& id) { return uint32_t(id[0]) << 8 | id[1]; }

// Within a bucket the second byte is fixed: bytes 1 to 8 span only its share of the keys.
uint64_t low_key(const Oid& id) { return uint64_t(id[1]) << 56; }
uint64_t high_key(const Oid& id) { return low_key(id) | (UINT64_MAX >> 8); }

} // namespace

IdPrefixIndex::IdPrefixIndex(const PackFile& pack) : pack_(pack), starts_((1u << 16) + 1, 0)
{
    // Counted rather than searched, so a table out of order still gives bounds inside it; a slice
    // of the table a worker, as a million ids take several milliseconds to read on one thread.
    WorkPool& pool = WorkPool::shared();
    const size_t slices = pool.thread_count();
    const uint64_t count = pack.object_count();
    std::vector<std::vector<uint32_t>> counts(slices);
    pool.run(slices, [&](size_t, size_t begin, size_t end) {
        for (size_t slice = begin; slice < end; ++slice) {
            std::vector<uint32_t>& slots = counts[slice];
            slots.assign(starts_.size(), 0);
            for (auto position = uint32_t(count * slice / slices); position < count * (slice + 1) / slices; ++position)
                ++slots[prefix_of(pack.id_at(position)) + 1];
        }
    });
    for (const std::vector<uint32_t>& slots : counts)
        for (size_t p = 1; p < starts_.size(); ++p)
            starts_[p] += slots[p];
    for (size_t p = 1; p < starts_.size(); ++p)
        starts_[p] += starts_[p - 1];
}

std::optional<uint32_t> IdPrefixIndex::position_of(const Oid& id) const
{
    const uint32_t prefix = prefix_of(id);
    return pack_.position_between(id, starts_[prefix], starts_[prefix + 1], low_key(id), high_key(id));
}

void IdPrefixIndex::prefetch(const Oid& id) const
{
    const uint32_t prefix = prefix_of(id);
    if (starts_[prefix] < starts_[prefix + 1])
        pack_.prefetch_place(guess_sorted_id_place(read_be64(id.data() + 1), starts_[prefix], starts_[prefix + 1],
                                                   low_key(id), high_key(id)));
}

} // namespace bt
