#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <optional>

class GitModule;

// The newest commit that touched a file, following its renames, from `sha` (else HEAD) back.
class GetFileHistoryShaGitCommand {
public:
    // `notFound` when no such commit touched the path.
    static krel::GitResult<Sha> execute(const GitModule& gitModule, const QString& path,
                                        const std::optional<Sha>& sha = std::nullopt);
};
