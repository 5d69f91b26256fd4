#include "object_db/tag_peeler.h"

#include "object_db/peel_memo.h"
#include "object_db/peel_tag.h"
#include "utils/work_pool.h"

#include <algorithm>

namespace bt {

namespace {

// Kinds read by one worker in a row, in pack order: their pages are let go of together.
constexpr size_t PlacesPerBatch = 64;

// Enough of an object to hold its header, and most tags whole.
constexpr uint64_t ObjectCopyBytes = 512;

// Touching a page maps the pages around it too (the kernel's fault-around, 64 KB by default),
// so a batch lets go of whole windows of that size.
constexpr uint64_t FaultAroundBytes = 64 * 1024;

} // namespace

TagPeeler::TagPeeler(std::string gitDir, const ObjectDb& db)
    : gitDir_(std::move(gitDir)), db_(db), inflaters_(WorkPool::shared().thread_count())
{
    // Only a shortcut: a graph that cannot be read leaves the objects to answer.
    if (auto graph = load_commit_graph(db_.object_dirs()); graph.ok())
        graph_ = std::move(*graph);
}

std::vector<Result<Oid>> TagPeeler::peel(const std::vector<Oid>& ids)
{
    std::vector<std::optional<Oid>> known = PeelMemo::shared().find(gitDir_, ids);
    std::vector<uint32_t> unknown;
    for (uint32_t i = 0; i < ids.size(); ++i)
        if (!known[i])
            unknown.push_back(i);
    std::vector<Place> places = locate(ids, unknown, known);
    std::vector<Result<Oid>> placed = peel_in_pack_order(ids, places);

    std::vector<size_t> rank(ids.size());
    for (size_t k = 0; k < places.size(); ++k)
        rank[places[k].item] = k;
    std::vector<Result<Oid>> out;
    out.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        out.push_back(known[i] ? Result<Oid>(*known[i]) : std::move(placed[rank[i]]));
    std::vector<std::pair<Oid, Oid>> learnt;
    for (uint32_t item : unknown)
        if (out[item].ok())
            learnt.emplace_back(ids[item], *out[item]);
    PeelMemo::shared().insert(gitDir_, learnt);
    return out;
}

void TagPeeler::release_passed_pages(const Place* begin, const Place* end) const
{
    for (const Place* first = begin; first != end && first->pack != NotPacked;) {
        const Place* last = first;
        while (last + 1 != end && last[1].pack == first->pack)
            ++last;
        db_.packs()[first->pack].release_object_pages(first->offset / FaultAroundBytes * FaultAroundBytes,
                                                       (last->offset / FaultAroundBytes + 1) * FaultAroundBytes);
        first = last + 1;
    }
}

std::vector<TagPeeler::Place> TagPeeler::locate(const std::vector<Oid>& ids, std::vector<uint32_t> items,
                                                std::vector<std::optional<Oid>>& known) const
{
    // In id order, neighbouring lookups share the pages of the pack indexes and of the graph.
    std::sort(items.begin(), items.end(), [&](uint32_t a, uint32_t b) { return ids[a] < ids[b]; });
    // None when the graph lists the id: a commit. The lookups cannot fail.
    auto located = *ordered_parallel_map<std::optional<Place>>(items.size(), [&](size_t, size_t k) {
        const uint32_t item = items[k];
        const Oid& id = ids[item];
        if (graph_ && graph_->position_of(id))
            return Result<std::optional<Place>>(std::nullopt);
        for (uint32_t pack = 0; pack < db_.packs().size(); ++pack)
            if (const auto position = db_.packs()[pack].position_of(id)) {
                // An unreadable offset is left for the peel to report.
                const auto offset = db_.packs()[pack].offset_at(*position);
                return Result<std::optional<Place>>(Place{item, offset.ok() ? pack : NotPacked, offset.ok() ? *offset : 0});
            }
        return Result<std::optional<Place>>(Place{item, NotPacked, 0});
    });
    std::vector<Place> places;
    for (size_t k = 0; k < items.size(); ++k) {
        if (located[k])
            places.push_back(*located[k]);
        else
            known[items[k]] = ids[items[k]];
    }
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return std::tie(a.pack, a.offset) < std::tie(b.pack, b.offset); });
    return places;
}

std::vector<Result<Oid>> TagPeeler::peel_in_pack_order(const std::vector<Oid>& ids, const std::vector<Place>& places)
{
    // The headers are copied out of the packs: read through the map, ids spread over a large pack
    // cost a page fault each, far more than the read.
    std::vector<bool> holdsPlaces(db_.packs().size());
    for (const Place& place : places)
        if (place.pack != NotPacked)
            holdsPlaces[place.pack] = true;
    std::vector<std::optional<FileReader>> files(db_.packs().size());
    for (size_t pack = 0; pack < files.size(); ++pack)
        if (holdsPlaces[pack])
            files[pack] = db_.packs()[pack].reader();
    const size_t batches = (places.size() + PlacesPerBatch - 1) / PlacesPerBatch;
    auto peeledBatches = *ordered_parallel_map<std::vector<Result<Oid>>>(batches, [&](size_t worker, size_t b) {
        const Place* begin = places.data() + b * PlacesPerBatch;
        const Place* end = places.data() + std::min(places.size(), (b + 1) * PlacesPerBatch);
        std::vector<Result<Oid>> peeled;
        std::string bytes;
        for (const Place* place = begin; place != end; ++place) {
            const Oid& id = ids[place->item];
            std::optional<Object> object;
            if (place->pack != NotPacked) {
                const PackFile& pack = db_.packs()[place->pack];
                const std::optional<PackFile::Piece> copy =
                    pack.copy_piece(files[place->pack], place->offset, ObjectCopyBytes, bytes);
                const PackFile::Piece* from = copy ? &*copy : nullptr;
                // Most ids name commits: the header of their pack entry tells so.
                const auto kind = pack.kind_at(place->offset, from);
                if (kind.ok() && *kind && **kind != ObjectKind::Tag) {
                    peeled.push_back(id);
                    continue;
                }
                // A tag is read from the copy too; a failure is left for the peel to report.
                if (kind.ok() && *kind)
                    if (auto read = pack.read_at(place->offset, inflaters_[worker], from); read.ok())
                        object = std::move(*read);
            }
            peeled.push_back(peel_tag(db_, inflaters_[worker], id, std::move(object)));
        }
        release_passed_pages(begin, end);
        return Result<std::vector<Result<Oid>>>(std::move(peeled));
    });
    std::vector<Result<Oid>> out;
    out.reserve(places.size());
    for (auto& batch : peeledBatches)
        for (auto& peeled : batch)
            out.push_back(std::move(peeled));
    return out;
}

} // namespace bt
