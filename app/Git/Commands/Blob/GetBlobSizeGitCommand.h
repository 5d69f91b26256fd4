#pragma once

#include "Git/Commands/Blob/BlobSizeSource.h"
#include "GitValues/GitResult.h"

#include <optional>

namespace krel {
class GitModule;
}

// The size in bytes of one version of a file; nothing when that version does not exist.
class GetBlobSizeGitCommand {
public:
    static krel::GitResult<std::optional<qint64>> execute(
        const krel::GitModule& gitModule, const BlobSizeSource::Source& source);
};
