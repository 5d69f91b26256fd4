#pragma once

#include "utils/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bt {

// Values are the pack type numbers.
enum class ObjectKind : uint8_t { Commit = 1, Tree = 2, Blob = 3, Tag = 4 };

// An object's kind and inflated content, deltas resolved.
struct Object {
    ObjectKind kind;
    std::string data;
};

// "tree", "blob", "commit", "tag"; anything else: "parse object type in '<name>'".
Result<ObjectKind> parse_object_kind(std::string_view name);
std::string_view object_kind_name(ObjectKind kind);

} // namespace bt
