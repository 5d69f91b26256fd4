/*
 * Reads one annotated tag object and splits its text into target, name, tagger and message. The
 * object is fetched and its kind checked first, then a single cursor moves forward through the
 * headers, so they must come in the order object, type, tag, tagger. A missing header ends the
 * parse with an error, and the tag is returned only when all of it was read.
 */
#include "object_db/tag_reader.h"

#include "object_db/object/parsing.h"
#include "utils/text.h"

namespace bt {
namespace {

Status parse_tag(std::string_view text, AnnotatedTag& tag)
{
    ParseCursor cursor(text);
    BT_TRY_ASSIGN(std::optional<Oid> target, parse_oid_header(cursor, "object "));
    if (!target)
        return Error("Cannot find target object header for tag:\n" + cursor.error_context());
    tag.target = *target;
    // The type must be present, but its value is not kept.
    BT_TRY_ASSIGN(bool hasType, skip_header(cursor, "type "));
    if (!hasType)
        return Error("find tag object type header");
    BT_TRY_ASSIGN(std::optional<std::string_view> name, read_header_value(cursor, "tag "));
    if (!name)
        return Error("Cannot find tag header:\n" + cursor.error_context());
    auto decodedName = utf8_text(*name);
    if (!decodedName.ok())
        return std::move(decodedName).error().context("decode tag name as utf8 string");
    tag.name = std::move(*decodedName);
    auto tagger = parse_signature_header(cursor, "tagger ");
    if (!tagger.ok())
        return std::move(tagger).error().context("parse 'tagger' header");
    tag.tagger_time = tagger->time;

    // "Name <address>": the name without the blank before "<", the address without the brackets.
    // Only a blank goes: cutting a byte blindly splits a name ending in a non-ASCII letter.
    const std::string identity = decode_text(tagger->identity);
    const size_t open = identity.find('<');
    if (open == std::string::npos) {
        tag.tagger_name = identity;
    } else {
        // For "Ann <a@b>", `open` is 4 and the name ends at 3; the address starts at 5 and has 9 -
        // 4 - 2 = 3 bytes, leaving out "<" and the final byte.
        const size_t nameEnd = open > 0 && identity[open - 1] == ' ' ? open - 1 : open;
        tag.tagger_name = identity.substr(0, nameEnd);
        tag.tagger_email = identity.substr(open + 1, identity.size() - open - 2);
    }

    // Steps over the blank line after the headers; the result is ignored, so a tag that ends here
    // gets an empty message.
    cursor.consume_byte('\n');
    std::string message = decode_text(cursor.rest());
    // The signature goes first, so that the newline dropped next is the one that ends the
    // remaining message.
    if (auto begin = find_trailing_signature(message))
        message.resize(*begin);
    if (!message.empty() && message.back() == '\n')
        message.pop_back();
    tag.message = std::move(message);
    return success();
}

} // namespace

Result<AnnotatedTag> read_annotated_tag(const ObjectDb& db, Inflater& inflater, const Oid& id)
{
    const std::string hex = format_oid_hex(id);
    auto object = db.read_object(id, inflater);
    if (!object.ok())
        return std::move(object).error().context("get object " + hex);
    if (!*object)
        return Error::not_found("find tag " + hex);
    if ((*object)->kind != ObjectKind::Tag)
        return Error("'" + hex + "' is not a tag");
    AnnotatedTag tag;
    BT_TRY(parse_tag((*object)->data, tag).context("parse tag " + hex));
    return tag;
}

} // namespace bt
