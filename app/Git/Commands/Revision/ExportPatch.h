#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

// Writes git's format-patch of `src` (else `dst` alone) to `dst` into a file, byte for byte.
// The file is replaced atomically and only after git has succeeded.
class ExportPatchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::Sha& dst,
                                                   const std::optional<krel::Sha>& src, const QString& filePath);
};
