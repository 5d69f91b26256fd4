#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/RepositoryEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// "repositories.toml" as the core reads and writes it. The core writes through a temporary file
// and a rename, so a failed save leaves the previous file whole.
class BtRepositoryListFile {
public:
    struct Contents {
        QStringList sourceDirs;
        quint8 scanDepth = 5;
        QStringList ignore;
        QList<krel::RepositoryEntry> repositories;
    };

    // `notFound` when the file does not exist.
    static krel::GitResult<Contents> load(const QString& path);
    // Opened times outside what the file holds (0…2³²−1) are written as none.
    static std::optional<krel::ResultError> save(const QString& path, const Contents& contents);
};

} // namespace krel
