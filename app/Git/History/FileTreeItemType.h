/*
 * Names the kinds of tree entry and converts a raw number to one, refusing anything outside 0 to
 * 2.
 */
#pragma once

#include <optional>

namespace krel {

enum class FileTreeItemType { directory = 0, file = 1, submodule = 2 };

inline std::optional<FileTreeItemType> fileTreeItemTypeFromRaw(int raw)
{
    if (raw < 0 || raw > int(FileTreeItemType::submodule))
        return std::nullopt;
    return FileTreeItemType(raw);
}

} // namespace krel
