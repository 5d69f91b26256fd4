/*
 * C entries that read commit headers, search commits and list stashes from a git object database.
 * An entry checks its string arguments, opens the database, runs the reader or search, and then
 * converts the results into malloc'ed C records. Its body runs inside guarded, so errors and
 * exceptions alike come back as a status. The caller owns what a successful call fills in: the
 * header and stash results have their own release functions here, which free the texts inside the
 * records before the arrays that hold them.
 */
#include "ffi/ffi.h"
#include "ffi/handles.h"
#include "ffi/identities.h"
#include "object_db/commits.h"
#include "object_db/stashes.h"

namespace {

using bt::Result;
using bt::ffi::until_nul;

// Signature times are held in 64 bits as written: one before 1970, written with a sign or as git
// wraps it, reads negative, as the walks read committer times.
int64_t signed_time(uint64_t seconds) { return int64_t(seconds); }

// Keeps together what one call needs: the reader is handed the identity cache, and the same cache
// is exported afterwards. The directory is kept because read_stashes takes it besides the
// database.
struct CommitRepo {
    std::string gitDir;
    bt::ObjectDb db;
    bt::IdentityCache identities;
};

// Both arguments are checked as UTF-8 before anything is opened. The directory is copied into a
// string of its own, so the result does not borrow that path from the caller.
Result<CommitRepo> open_commit_repo(const char* workingDirPath, const char* gitDirPath)
{
    BT_TRY_ASSIGN(std::string_view workingDir, bt::ffi::str_arg(workingDirPath, "working_dir_path ptr"));
    BT_TRY_ASSIGN(std::string_view gitDir, bt::ffi::str_arg(gitDirPath, "git_dir_path ptr"));
    std::string path(gitDir);
    BT_TRY_ASSIGN(bt::ObjectDb db, bt::ObjectDb::open(path, false).context("open object db at '" + path + "'"));
    return CommitRepo{std::move(path), std::move(db), bt::IdentityCache::with_mailmap(bt::ffi::mailmap_path(workingDir))};
}

} // namespace

extern "C" BtResult bt_get_revision_headers(const char* working_dir_path, const char* git_dir_path, const BtOid* oids,
                                            uint64_t count, BtRevisionHeaders* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto repo = open_commit_repo(working_dir_path, git_dir_path);
        if (!repo.ok())
            return bt::ffi::fail(repo.error());
        // The ids are copied out of the caller's array into the library's own type before the
        // read.
        const auto ids = bt::ffi::oids_from_bt(oids, count);
        auto records = bt::read_revision_headers(repo->db, ids, repo->identities);
        if (!records.ok())
            return bt::ffi::fail(std::move(records).error().context("get commits"));
        // The caller pairs headers with its ids by position, so a list of another length must not
        // go out.
        if (records->size() != count)
            return bt::ffi::fail(bt::Error("oids and result length mismatch"));
        std::vector<BtRevisionHeader> headers;
        headers.reserve(records->size());
        // A subject is cut at its first NUL, then copied into its own malloc'ed block, which
        // bt_free_revision_headers releases.
        for (const auto& r : *records)
            headers.push_back(BtRevisionHeader{r.author, signed_time(r.authorTime), bt::ffi::owned_string(until_nul(r.subject)),
                                               uint8_t(r.hasBody ? 1 : 0)});
        // The out record is first written here, so the failures returned above leave it as the
        // caller passed it.
        out->headers = bt::ffi::copy_items(headers, out->headers_len, out->headers_capacity);
        // The identities are exported after the read, since the read is handed this cache.
        out->identities = bt::ffi::identity_records(repo->identities, out->identities_len, out->identities_capacity);
        return bt::ffi::ok();
    });
}

// Takes a result filled by bt_get_revision_headers. The messages go first because their pointers
// live in the array freed next. An empty result has length and capacity 0, so its static
// placeholder is never passed to free. The fields are not cleared, so call this once for each
// result.
extern "C" void bt_free_revision_headers(BtRevisionHeaders* headers)
{
    for (uint64_t i = 0; i < headers->headers_len; ++i)
        std::free(headers->headers[i].message);
    bt::ffi::free_part(headers->headers, headers->headers_capacity);
    bt::ffi::free_identity_records(headers->identities, headers->identities_len, headers->identities_capacity);
}

extern "C" BtResult bt_search_commits(const char* working_dir_path, const char* git_dir_path, const BtOid* oids,
                                      uint64_t count, const char* query, const BtOid* known_matches,
                                      uint64_t known_count, const BtCancellationToken* token, BtArray* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // The inner lambda returns a Result, which lets the BT_TRY macros leave early with an
        // error. The outer body then turns that error into a status in one place.
        auto found = [&]() -> Result<std::vector<bt::Oid>> {
            BT_TRY_ASSIGN(std::string_view workingDir, bt::ffi::str_arg(working_dir_path, "working_dir_path ptr"));
            BT_TRY_ASSIGN(std::string_view gitDir, bt::ffi::str_arg(git_dir_path, "git_dir_path ptr"));
            const auto ids = bt::ffi::oids_from_bt(oids, count);
            bt::CommitSearch search;
            BT_TRY_ASSIGN(std::string_view text, bt::ffi::str_arg(query, "query ptr"));
            search.query = std::string(text);
            for (uint64_t i = 0; i < known_count; ++i)
                search.knownMatches.insert(bt::oid_from_bt(known_matches[i]));
            // The token is captured as a pointer and read whenever the search asks, so it must
            // stay valid until this call returns.
            search.canceled = [token] { return bt::ffi::is_canceled(token); };
            search.mailmap = bt::Mailmap::read(bt::ffi::mailmap_path(workingDir));
            const std::string path(gitDir);
            BT_TRY_ASSIGN(bt::ObjectDb db, bt::ObjectDb::open(path, false).context("open object db at '" + path + "'"));
            return bt::search_commits(db, ids, search);
        }();
        if (!found.ok())
            return bt::ffi::fail(found.error());
        // The number of matches need not equal count, so there is no length check here. The array
        // holds plain ids with nothing else to free, and bt_free_array is enough to release it.
        std::vector<BtOid> matches;
        matches.reserve(found->size());
        for (const bt::Oid& id : *found)
            matches.push_back(bt::oid_to_bt(id));
        *out = bt::ffi::make_array(matches);
        return bt::ffi::ok();
    });
}

extern "C" BtResult bt_get_stashes(const char* working_dir_path, const char* git_dir_path, BtStashes* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto repo = open_commit_repo(working_dir_path, git_dir_path);
        if (!repo.ok())
            return bt::ffi::fail(repo.error());
        auto stashes = bt::read_stashes(repo->db, repo->gitDir, repo->identities);
        if (!stashes.ok())
            return bt::ffi::fail(stashes.error());
        std::vector<BtStash> records;
        records.reserve(stashes->size());
        for (size_t i = 0; i < stashes->size(); ++i) {
            const auto& s = (*stashes)[i];
            // The first field is the stash's position in the list as read: three stashes get 0, 1
            // and 2.
            records.push_back(BtStash{uint32_t(i), bt::oid_to_bt(s.oid), bt::oid_to_bt(s.parent), s.author,
                                      signed_time(s.authorTime), bt::ffi::owned_string(until_nul(s.message))});
        }
        out->stashes = bt::ffi::copy_items(records, out->stashes_len, out->stashes_capacity);
        out->identities = bt::ffi::identity_records(repo->identities, out->identities_len, out->identities_capacity);
        return bt::ffi::ok();
    });
}

// Works as bt_free_revision_headers does: messages, then the array that points to them, then the
// identities.
extern "C" void bt_free_stashes(BtStashes* stashes)
{
    for (uint64_t i = 0; i < stashes->stashes_len; ++i)
        std::free(stashes->stashes[i].message);
    bt::ffi::free_part(stashes->stashes, stashes->stashes_capacity);
    bt::ffi::free_identity_records(stashes->identities, stashes->identities_len, stashes->identities_capacity);
}
