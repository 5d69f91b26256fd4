/*
 * Copies the core's flat C arrays into model objects that own their data, so the caller may free
 * the records once a call returns. Revisions are unpacked from one id array cut up by offsets,
 * while headers and stashes refer by index to a table of identities shared within their record.
 * Inconsistent indexes and offsets lead to an empty identity or a skipped commit, not to a failure
 * of the whole list.
 */
#include "Extensions/Bt/BtRecords.h"

#include <QTimeZone>

namespace {

UserIdentity identity(const BtIdentity* identities, uint64_t count, uint64_t index)
{
    // An index outside the table gives an identity with empty name and address.
    if (index >= count)
        return {};
    return {QString::fromUtf8(identities[index].name), QString::fromUtf8(identities[index].email)};
}

// The result is in UTC; the author's own time zone is not part of it.
QDateTime date(int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()); }

} // namespace

std::optional<RevisionStoragePtr> BtRecords::revisionStorage(const BtRevisions& revisions, bool topoOrder, bool reflog)
{
    const uint64_t commitCount = revisions.offset_count;
    if (commitCount > RevisionStorage::Handle::maxCount)
        return std::nullopt;
    std::vector<Sha> shas;
    std::vector<Sha> parents;
    std::vector<int64_t> parentsIndexes;
    shas.reserve(commitCount);
    parentsIndexes.reserve(commitCount);
    // The ids that are not commits are parents. Taking the smaller count keeps the unsigned
    // subtraction from wrapping: 2 ids for 3 offsets reserve 0, not a huge number.
    parents.reserve(revisions.oid_count - std::min(revisions.oid_count, commitCount));
    // Each commit's slice holds its own id, then its parents. Offsets 0, 3, 4 over 6 ids give
    // commits at 0, 3 and 4 with two, none and one parents; the parents list becomes ids 1, 2, 5
    // and parentsIndexes 0, 2, 2.
    for (uint64_t i = 0; i < commitCount; ++i) {
        const uint64_t start = revisions.offsets[i];
        const uint64_t end = i + 1 < commitCount ? revisions.offsets[i + 1] : revisions.oid_count;
        if (start >= end || end > revisions.oid_count)
            continue; // a malformed record never reads out of bounds
        // Both lists grow together, so they stay in step when a record is skipped. The index is
        // taken before the parents are added and marks where they begin; a commit without parents
        // shares it with the next one.
        shas.push_back(Sha::fromBt(revisions.oids[start]));
        parentsIndexes.push_back(int64_t(parents.size()));
        for (uint64_t p = start + 1; p < end; ++p)
            parents.push_back(Sha::fromBt(revisions.oids[p]));
    }
    return std::make_shared<const RevisionStorage>(std::move(shas), std::move(parents), std::move(parentsIndexes),
                                                   topoOrder, reflog);
}

// The output keeps the input's order and length, so entry i describes header i.
std::vector<RevisionHeader> BtRecords::revisionHeaders(const BtRevisionHeaders& headers)
{
    std::vector<RevisionHeader> out;
    out.reserve(headers.headers_len);
    for (uint64_t i = 0; i < headers.headers_len; ++i) {
        const BtRevisionHeader& h = headers.headers[i];
        out.push_back({identity(headers.identities, headers.identities_len, h.author_index), date(h.author_time),
                       QString::fromUtf8(h.message), h.has_body != 0});
    }
    return out;
}

RepositoryStashesPtr BtRecords::stashes(const BtStashes& stashes)
{
    std::vector<std::shared_ptr<const StashRevision>> items;
    items.reserve(stashes.stashes_len);
    for (uint64_t i = 0; i < stashes.stashes_len; ++i) {
        const BtStash& s = stashes.stashes[i];
        // A stash header is always marked as having no body.
        RevisionHeader header{identity(stashes.identities, stashes.identities_len, s.author_index),
                              date(s.author_time), QString::fromUtf8(s.message), false};
        // The name uses the index stored in the record, not the loop position: index 2 becomes
        // stash@{2}.
        items.push_back(std::make_shared<const StashRevision>(Sha::fromBt(s.oid), std::move(header),
                                                              Sha::fromBt(s.parent),
                                                              QStringLiteral("stash@{%1}").arg(s.index)));
    }
    return std::make_shared<const RepositoryStashes>(std::move(items));
}
