#pragma once

#include <QString>

#include <optional>

namespace krel {

// A side of a conflicted file; the raw values are git's conflict stage numbers.
enum class UnmergedFileVersionType { base = 1, local = 2, remote = 3 };

std::optional<UnmergedFileVersionType> unmergedFileVersionTypeFromRaw(int raw);
QString unmergedFileVersionName(UnmergedFileVersionType version);
// What a stage copy carries in its name: ".~BASE", ".~LOCAL", ".~REMOTE".
QString unmergedFileVersionSuffix(UnmergedFileVersionType version);

} // namespace krel
