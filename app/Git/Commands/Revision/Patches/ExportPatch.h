#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// Writes git's format-patch of `src` (else `dst` alone) to `dst` into a file, byte for byte.
// The file is replaced atomically and only after git has succeeded; a range that format-patch
// leaves empty (merge commits and commits without changes only) fails instead.
GitResult<std::monostate> exportPatch(const GitModule& gitModule, const Sha& dst,
                                      const std::optional<Sha>& src, const QString& filePath);

} // namespace krel::git::revisions
