#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

// The newest commit that touched a file, following its renames, from `sha` (else HEAD) back.
class GetFileHistoryShaGitCommand {
public:
    // `notFound` when no such commit touched the path.
    static krel::GitResult<krel::Sha> execute(const krel::GitModule& gitModule, const QString& path,
                                        const std::optional<krel::Sha>& sha = std::nullopt);
};
