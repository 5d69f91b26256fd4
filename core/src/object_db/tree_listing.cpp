/*
 * Lists the direct entries of a tree, given the id of the tree or of a commit. The id is first
 * resolved to a tree object, through the commit's tree header if need be, and its data is then
 * read entry by entry. Subtrees appear as plain items and are not entered.
 */
#include "object_db/tree_listing.h"

#include "object_db/object/parsing.h"

#include <cstring>

namespace bt {
namespace {

// A tree is returned as it is and a commit is followed one step; blobs and tags are refused, so a
// tag must be peeled before its id is passed in.
Result<Object> tree_object(const ObjectDb& db, Inflater& inflater, const Oid& id)
{
    BT_TRY_ASSIGN(std::optional<Object> object, db.read_object(id, inflater));
    if (!object)
        return Error("find obj " + format_oid_hex(id));
    switch (object->kind) {
    case ObjectKind::Tree:
        return std::move(*object);
    case ObjectKind::Blob:
    case ObjectKind::Tag:
        return Error("Invalid object kind " + format_oid_hex(id) + " " + std::string(object_kind_name(object->kind)));
    case ObjectKind::Commit:
        break;
    }
    ParseCursor cursor(object->data);
    BT_TRY_ASSIGN(std::optional<Oid> treeId, parse_oid_header(cursor, "tree "));
    if (!treeId)
        return Error("parse tree header");
    BT_TRY_ASSIGN(std::optional<Object> tree, db.read_object(*treeId, inflater));
    if (!tree)
        return Error("find obj " + format_oid_hex(*treeId));
    if (tree->kind != ObjectKind::Tree)
        return Error("Condition failed: `tree_obj.kind == ObjectKind::Tree`");
    return std::move(*tree);
}

} // namespace

Result<std::vector<TreeItem>> list_tree(const ObjectDb& db, Inflater& inflater, const Oid& id)
{
    auto tree = tree_object(db, inflater, id);
    if (!tree.ok())
        return std::move(tree).error().context("get tree " + format_oid_hex(id));
    std::vector<TreeItem> items;
    ParseCursor cursor(tree->data);
    while (true) {
        BT_TRY_ASSIGN(std::optional<TreeEntry> entry, read_tree_entry(cursor));
        // No entry means the data is used up; a malformed one has already returned its error
        // above.
        if (!entry)
            return items;
        TreeItem item{entry->mode, std::string(entry->name), {}};
        // The entry points at the 20 raw bytes of the id, which are copied because the items
        // outlive the tree's data.
        std::memcpy(item.id.data(), entry->id, 20);
        items.push_back(std::move(item));
    }
}

} // namespace bt
