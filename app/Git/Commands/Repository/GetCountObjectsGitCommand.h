#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

// The repository's size on disk, for its details page.
class GetCountObjectsGitCommand {
public:
    struct RepositorySize {
        qint64 repositorySize = 0; // bytes
        qint64 garbageSize = 0;    // bytes
        friend bool operator==(const RepositorySize&, const RepositorySize&) = default;
    };

    // Sizes from `git count-objects --verbose`; both 0 when git's output lacks them.
    static krel::GitResult<RepositorySize> execute(const krel::GitModule& gitModule);
    static std::optional<RepositorySize> parseRepositorySizeInfo(const QString& output);
};
