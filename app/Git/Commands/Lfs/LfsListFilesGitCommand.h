#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

namespace krel {
class GitModule;
}

// The paths Git LFS manages in the work tree, in natural order ("file2" before "file10").
class LfsListFilesGitCommand {
public:
    static krel::GitResult<QStringList> execute(const krel::GitModule& gitModule,
                                                const std::shared_ptr<krel::JobMonitor>& monitor);
};
