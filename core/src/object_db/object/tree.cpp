/*
 * Decodes a tree object one entry at a time: a call reads an octal mode, a space, a name up to a
 * NUL and a 20-byte id at the cursor, then moves the cursor past them. The entry's name and id
 * point into the cursor's input, which must outlive them.
 */
#include "object_db/object/tree.h"

namespace bt {
namespace {

constexpr uint32_t TypeMask = 0170000;

std::optional<TreeEntryMode> canonical_mode(std::string_view digits)
{
    uint32_t mode = 0;
    for (char c : digits) {
        // Testing before the shift keeps the result within 0177777: a mode of 0017777 can still
        // take one more digit, 0020000 cannot.
        if (c < '0' || c > '7' || mode > (0177777u >> 3))
            return std::nullopt;
        mode = mode << 3 | uint32_t(c - '0');
    }
    switch (mode & TypeMask) {
    case 0100000:
        return (mode & 0111) ? TreeEntryMode::Executable : TreeEntryMode::File;
    case 0120000:
        return TreeEntryMode::Symlink;
    case 0040000:
        return TreeEntryMode::Directory;
    default:
        return TreeEntryMode::Submodule; // git takes any other type as a gitlink
    }
}

} // namespace

Result<std::optional<TreeEntry>> read_tree_entry(ParseCursor& cursor)
{
    if (cursor.at_end())
        return std::optional<TreeEntry>();
    const size_t start = cursor.pos();
    if (!cursor.take_digits())
        return Error("read file mode");
    const auto mode = canonical_mode(cursor.input().substr(start, cursor.pos() - start));
    if (!mode)
        return Error("parse entry kind in line\n" + cursor.error_context());
    if (!cursor.consume_byte(' '))
        return Error("advance whitespace");
    if (cursor.at_end())
        return Error("find end of file name");
    const std::string_view rest = cursor.rest();
    const size_t nul = rest.find('\0');
    if (nul == std::string_view::npos)
        return Error("advance \\0");
    if (rest.size() - nul - 1 < 20)
        return Error("find end tree-ish");
    TreeEntry entry{rest.substr(0, nul), reinterpret_cast<const uint8_t*>(rest.data() + nul + 1), *mode};
    // For an entry at 0 that begins "100644 a", the name starts at 7 and its NUL lies 1 further
    // on, so the next entry starts at 7 + 1 + 21 = 29.
    cursor.set_pos(cursor.pos() + nul + 21);
    return std::optional<TreeEntry>(entry);
}

} // namespace bt
