#pragma once

#include "parsing/parse_cursor.h"
#include "utils/result.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace bt {

enum class TreeEntryMode : uint16_t {
    Directory = 040000,
    Submodule = 0160000,
    Symlink = 0120000,
    File = 0100644,
    Executable = 0100755,
};

struct TreeEntry {
    std::string_view name; // raw bytes, may be empty
    const uint8_t* id;     // 20 bytes inside the tree's buffer
    TreeEntryMode mode;
};

// The next entry of a tree object, none at its end. Modes are read the way git reads them, so
// the variants old tools wrote ("040000", "100664") list as their canonical mode.
Result<std::optional<TreeEntry>> read_tree_entry(ParseCursor& cursor);

} // namespace bt
