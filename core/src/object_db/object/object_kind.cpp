/*
 * Translates between object kinds and the names git stores for them, matching case exactly.
 */
#include "object_db/object/object_kind.h"

#include "utils/text.h"

namespace bt {

Result<ObjectKind> parse_object_kind(std::string_view name)
{
    if (name == "tree")
        return ObjectKind::Tree;
    if (name == "blob")
        return ObjectKind::Blob;
    if (name == "commit")
        return ObjectKind::Commit;
    if (name == "tag")
        return ObjectKind::Tag;
    // The name is quoted only if it is UTF-8, which keeps the message valid text.
    return Error("parse object type in '" + (is_utf8(name) ? std::string(name) : std::string("non-utf8")) + "'");
}

std::string_view object_kind_name(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Commit:
        return "commit";
    case ObjectKind::Tree:
        return "tree";
    case ObjectKind::Blob:
        return "blob";
    case ObjectKind::Tag:
        return "tag";
    }
    // Reached by a value cast from a number outside 1 to 4.
    return "unknown";
}

} // namespace bt
