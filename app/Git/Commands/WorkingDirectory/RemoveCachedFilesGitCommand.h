#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

namespace krel {
class GitModule;
}

// Removes the paths from the index and leaves the files in the work tree.
class RemoveCachedFilesGitCommand {
public:
    // Any number of paths in one run: they go to git on standard input, taken literally.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QStringList& paths,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
