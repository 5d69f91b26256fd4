#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

namespace krel {
class GitModule;
}

// The files of the work tree (tracked, changed, untracked) that ignore-style patterns match:
// what "lfs track" with the same patterns would cover.
class GetFilesMatchingPatternsGitCommand {
public:
    // Each path once, in git's order; no patterns give no paths and run nothing.
    static krel::GitResult<QStringList> execute(const krel::GitModule& gitModule, const QStringList& patterns,
                                                const std::shared_ptr<krel::JobMonitor>& monitor = {});
    static QStringList arguments(const QStringList& patterns);
};
