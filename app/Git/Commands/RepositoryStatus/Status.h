#pragma once

#include "Runs/GitRequest.h"

#include <QStringList>

#include <optional>

namespace krel {
class GitModule;
}

// "status --porcelain -z" runs, read by `GetChangedFilesGitCommand`.
namespace git::status {

// The whole working copy; untracked files unless `hideUntrackedFiles`.
QStringList arguments(std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles);
krel::GitResponse read(const krel::GitModule& gitModule, std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles,
                       const krel::RunOptions& options = {});

// Only `paths`, with renames.
QStringList pathArguments(const QStringList& paths, bool showIgnoredFiles);
krel::GitResponse readPaths(const krel::GitModule& gitModule, const QStringList& paths, bool showIgnoredFiles);

// Whether a tracked file differs from HEAD, staged or not.
krel::GitResult<bool> hasTrackedChanges(const krel::GitModule& gitModule);

} // namespace git::status
