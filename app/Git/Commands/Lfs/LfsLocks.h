#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::lfs {

// The current Git LFS locks: path to owner.
GitResult<QMap<QString, QString>> locks(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);

struct Lock {
    QString path;
    QString owner;
};
// One "path\towner\tid" line of "lfs locks".
std::optional<Lock> parseLock(const QString& line);

// "lfs lock" for any number of paths, 4000 paths per child.
GitResult<std::monostate> lock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                               const std::shared_ptr<JobMonitor>& monitor);

// "lfs unlock" likewise. Paths another user holds give `lfsFileIsLocked` with those paths, for an
// unlock with force.
GitResult<std::monostate> unlock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                                 const std::shared_ptr<JobMonitor>& monitor, bool force);

} // namespace krel::git::lfs
