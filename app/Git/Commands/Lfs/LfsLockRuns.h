#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Locks or unlocks any number of paths through "lfs lock" / "lfs unlock", 4000 paths per child.
krel::GitResult<std::monostate> runLfsLockCommand(const std::shared_ptr<const krel::GitModule>& gitModule, bool lock,
                                                  const QStringList& paths,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor, bool force);

class LfsLockGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const std::shared_ptr<const krel::GitModule>& gitModule,
                                                   const QStringList& paths,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor)
    {
        return runLfsLockCommand(gitModule, true, paths, monitor, false);
    }
};

class LfsUnlockGitCommand {
public:
    // Paths another user holds give `lfsFileIsLocked` with those paths, for an unlock with force.
    static krel::GitResult<std::monostate> execute(const std::shared_ptr<const krel::GitModule>& gitModule,
                                                   const QStringList& paths,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor, bool force)
    {
        return runLfsLockCommand(gitModule, false, paths, monitor, force);
    }
};
