/*
 * Reads a single object by its id, either a tree or an annotated tag, and returns its contents as
 * C records with owned strings. Each call opens the object database anew and uses its own
 * inflater, both inside an inner lambda that a failing step can leave early with an error. The
 * result is converted after the lambda has ended. The free functions release what the records
 * point to, while the outer structs stay with the caller.
 */
#include "ffi/ffi.h"
#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "object_db/tag_reader.h"
#include "object_db/tree_listing.h"

using bt::ffi::until_nul;

namespace {

bt::Result<bt::ObjectDb> open_db(const char* gitDirPath)
{
    BT_TRY_ASSIGN(std::string_view gitDir, bt::ffi::str_arg(gitDirPath, "git_dir_path ptr"));
    // The false leaves out the commit graph, which only describes commits and is of no use for
    // trees and tags.
    return bt::ObjectDb::open(std::string(gitDir), false).context("open object db at '" + std::string(gitDir) + "'");
}

} // namespace

extern "C" BtResult bt_get_tree_items(const char* git_dir_path, const BtOid* oid, BtTreeItems* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto items = [&]() -> bt::Result<std::vector<bt::TreeItem>> {
            BT_TRY_ASSIGN(bt::ObjectDb db, open_db(git_dir_path));
            bt::Inflater inflater;
            // The list is used after the database and the inflater are gone, so its items must not
            // borrow from either.
            return bt::list_tree(db, inflater, bt::oid_from_bt(*oid));
        }();
        if (!items.ok())
            return bt::ffi::fail(items.error());
        std::vector<BtTreeItem> records;
        records.reserve(items->size());
        for (const bt::TreeItem& item : *items)
            records.push_back(BtTreeItem{uint16_t(item.mode), bt::ffi::owned_string(item.name), bt::oid_to_bt(item.id)});
        // Sets both numbers: bt_free_tree_items frees names up to the count and passes the
        // capacity to free_part.
        out->items = bt::ffi::copy_items(records, out->count, out->capacity);
        return bt::ffi::ok();
    });
}

extern "C" void bt_free_tree_items(BtTreeItems* items)
{
    for (uint64_t i = 0; i < items->count; ++i)
        std::free(items->items[i].name);
    bt::ffi::free_part(items->items, items->capacity);
}

extern "C" BtResult bt_get_tag(const char* git_dir_path, const BtOid* oid, BtTag* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto tag = [&]() -> bt::Result<bt::AnnotatedTag> {
            BT_TRY_ASSIGN(bt::ObjectDb db, open_db(git_dir_path));
            bt::Inflater inflater;
            return bt::read_annotated_tag(db, inflater, bt::oid_from_bt(*oid));
        }();
        if (!tag.ok())
            return bt::ffi::fail(tag.error());
        // This is the id of the object the tag points to, not the tag's own id, which the caller
        // passed in.
        out->oid = bt::oid_to_bt(tag->target);
        // A C string ends at its first NUL, so the texts read from the tag go through until_nul
        // before they are copied.
        out->tagger_name = bt::ffi::owned_string(until_nul(tag->tagger_name));
        out->tagger_email = bt::ffi::owned_string(until_nul(tag->tagger_email));
        out->tagger_time = int64_t(tag->tagger_time);
        out->name = bt::ffi::owned_string(until_nul(tag->name));
        out->message = bt::ffi::owned_string(until_nul(tag->message));
        return bt::ffi::ok();
    });
}

extern "C" void bt_free_tag(BtTag* tag)
{
    // The pointers are not cleared here, unlike in bt_free_head, so a tag may be freed only once.
    std::free(tag->tagger_name);
    std::free(tag->tagger_email);
    std::free(tag->name);
    std::free(tag->message);
}
