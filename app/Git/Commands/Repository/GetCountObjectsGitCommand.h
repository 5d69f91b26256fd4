#pragma once

#include <QString>

#include <optional>

// The repository's size on disk, for its details page.
class GetCountObjectsGitCommand {
public:
    struct RepositorySize {
        qint64 repositorySize = 0; // bytes
        qint64 garbageSize = 0;    // bytes
        friend bool operator==(const RepositorySize&, const RepositorySize&) = default;
    };

    static std::optional<RepositorySize> parseRepositorySizeInfo(const QString& output);
};
