/*
 * Follows a chain of tags one object a round until something that is not a tag turns up. Each
 * round uses the object in hand or, without one, asks for the packed kind before reading any
 * content. A tag's own type header can end the walk too: its target's id is then returned without
 * the target being read.
 */
#include "object_db/peel_tag.h"

#include "object_db/object/parsing.h"

#include <unordered_set>

namespace bt {
namespace {

struct TagTarget {
    Oid id;
    ObjectKind kind;
};

// Takes the two headers in the order a tag holds them, as the cursor only moves on; the rest of
// the tag stays unparsed.
Result<TagTarget> parse_target(std::string_view text)
{
    ParseCursor cursor(text);
    BT_TRY_ASSIGN(std::optional<Oid> target, parse_oid_header(cursor, "object "));
    if (!target)
        return Error("find 'object' header for tag:\n" + cursor.error_context());
    BT_TRY_ASSIGN(std::optional<std::string_view> type, read_header_value(cursor, "type "));
    if (!type)
        return Error("find 'type' tag header:\n" + cursor.error_context());
    auto kind = parse_object_kind(*type);
    if (!kind.ok())
        return std::move(kind).error().context("parse object kind in '" + display_text(*type) + "'");
    return TagTarget{*target, *kind};
}

} // namespace

Result<Oid> peel_tag(const ObjectDb& db, Inflater& inflater, const Oid& start, std::optional<Object> first)
{
    std::unordered_set<Oid, OidHash> seen;
    Oid id = start;
    while (true) {
        const std::string hex = format_oid_hex(id);
        // Checked before the insert: 1000 tags may be passed, and a 1001st round fails before it
        // reads anything.
        if (seen.size() == MaxTagDepth)
            return Error("tag chain from " + format_oid_hex(start) + " is deeper than " + std::to_string(MaxTagDepth));
        if (!seen.insert(id).second)
            return Error("tag chain from " + format_oid_hex(start) + " loops back to " + hex);
        if (!first) {
            // Most references name commits: their kind is in the pack's headers.
            BT_TRY_ASSIGN(std::optional<ObjectKind> packedKind,
                          db.packed_kind(id).context("read tag object for " + hex));
            // No kind settles nothing, so the object is then read whole.
            if (packedKind && *packedKind != ObjectKind::Tag)
                return id;
            auto object = db.read_object(id, inflater);
            if (!object.ok())
                return std::move(object).error().context("read tag object for " + hex);
            if (!*object)
                return Error("find object " + hex);
            first = std::move(**object);
        }
        const Object object = std::move(*first);
        // A moved-from optional still holds a value: without the reset, the next round would take
        // it for the target's object.
        first.reset();
        if (object.kind != ObjectKind::Tag)
            return id;
        auto target = parse_target(object.data);
        if (!target.ok())
            return std::move(target).error().context("parse tag " + hex);
        if (target->kind != ObjectKind::Tag)
            return target->id;
        id = target->id;
    }
}

} // namespace bt
