#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

// The current Git LFS locks: path to owner.
class GetLfsLocksGitCommand {
public:
    struct LfsLock {
        QString path;
        QString owner;
    };

    static krel::GitResult<QMap<QString, QString>> execute(const krel::GitModule& gitModule,
                                                           const std::shared_ptr<krel::JobMonitor>& monitor);
    // One "path\towner\tid" line of "lfs locks".
    static std::optional<LfsLock> parseLfsLock(const QString& line);
};
