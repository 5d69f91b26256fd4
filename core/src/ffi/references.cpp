/*
 * Reads a repository's references and its HEAD and returns them as C records with owned names. In
 * both entry points an inner lambda gathers the C++ value, so that a failing step can leave early
 * with an error, and the code after it turns either outcome into a BtResult. Each result has its
 * own free function.
 */
#include "ffi/ffi.h"
#include "ffi/identities.h"
#include "object_db/object_db.h"
#include "object_db/tag_peeler.h"
#include "refs_db/head.h"
#include "refs_db/references.h"

using bt::ffi::until_nul;

extern "C" BtResult bt_get_references(const char* git_dir_path, bool exclude_tags, BtReferences* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto refs = [&]() -> bt::Result<bt::References> {
            BT_TRY_ASSIGN(std::string_view dir, bt::ffi::str_arg(git_dir_path, "git_dir_path ptr"));
            const std::string gitDir(dir);
            // The false opens the database without the commit graph, which the history walks ask
            // for with true.
            BT_TRY_ASSIGN(bt::ObjectDb db, bt::ObjectDb::open(gitDir, false).context("open object db '" + gitDir + "'"));
            bt::TagPeeler peeler(gitDir, db);
            // The callback borrows the peeler, which stays alive in this scope until
            // read_references has returned.
            return bt::read_references(gitDir, exclude_tags, [&](const std::vector<bt::Oid>& ids) { return peeler.peel(ids); });
        }();
        if (!refs.ok())
            return bt::ffi::fail(refs.error());
        std::vector<BtReference> records;
        records.reserve(refs->items.size());
        for (const bt::Reference& ref : refs->items)
            records.push_back(
                BtReference{bt::ffi::owned_string(until_nul(ref.name)), bt::oid_to_bt(ref.oid), bt::oid_to_bt(ref.tagOid)});
        out->references = bt::ffi::copy_items(records, out->count, out->capacity);
        out->hash = refs->hash;
        return bt::ffi::ok();
    });
}

extern "C" void bt_free_references(BtReferences* references)
{
    // Only the names are allocations of their own; the ids are stored inside the records and go
    // with the array.
    for (uint64_t i = 0; i < references->count; ++i)
        std::free(references->references[i].name);
    bt::ffi::free_part(references->references, references->capacity);
}

extern "C" BtResult bt_get_head(const char* git_dir_path, BtHead* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto head = [&]() -> bt::Result<bt::Head> {
            BT_TRY_ASSIGN(std::string_view dir, bt::ffi::str_arg(git_dir_path, "git_dir_path ptr"));
            return bt::read_head(std::string(dir));
        }();
        if (!head.ok())
            return bt::ffi::fail(head.error());
        // A detached HEAD gives its id and a null name; otherwise the target's name is given with
        // a zeroed id. The null name is therefore what tells the two cases apart.
        if (head->detached) {
            out->oid = bt::oid_to_bt(*head->detached);
            out->name = nullptr;
        } else {
            out->oid = BtOid{};
            out->name = bt::ffi::owned_string(until_nul(head->target));
        }
        return bt::ffi::ok();
    });
}

extern "C" void bt_free_head(BtHead* head)
{
    // The name is null for a detached HEAD, which free accepts.
    std::free(head->name);
    head->name = nullptr;
}
