#pragma once

#include "Runs/GitRequest.h"

#include <QStringList>

#include <optional>

class GitModule;

// "status --porcelain -z" runs, read by `GetChangedFilesGitCommand`.
namespace git::status {

// The whole working copy; untracked files unless `hideUntrackedFiles`.
QStringList arguments(std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles);
krel::GitResponse read(const GitModule& gitModule, std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles,
                       const krel::RunOptions& options = {});

// Only `paths`, with renames.
QStringList pathArguments(const QStringList& paths, bool showIgnoredFiles);
krel::GitResponse readPaths(const GitModule& gitModule, const QStringList& paths, bool showIgnoredFiles);

// Whether a tracked file differs from HEAD, staged or not.
krel::GitResult<bool> hasTrackedChanges(const GitModule& gitModule);

} // namespace git::status
