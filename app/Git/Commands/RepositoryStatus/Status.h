#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Runs/GitRequest.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace krel {
class GitModule;
}

// "status --porcelain -z" runs, read by `GetChangedFilesGitCommand`.
namespace krel::git::status {

// The whole working copy; untracked files unless `hideUntrackedFiles`.
QStringList arguments(std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles);
GitResponse read(const GitModule& gitModule, std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles,
                 const RunOptions& options = {});

// Only `paths`, with renames.
QStringList pathArguments(const QStringList& paths, bool showIgnoredFiles);
GitResponse readPaths(const GitModule& gitModule, const QStringList& paths, bool showIgnoredFiles);

// Marks the submodules among `files` whose work tree holds new files and nothing else changed;
// leaves them as they are when git cannot tell.
void markSubmodulesWithOnlyUntrackedContent(const GitModule& gitModule, std::vector<ChangedFile>& files);

// Whether a tracked file differs from HEAD, staged or not.
GitResult<bool> hasTrackedChanges(const GitModule& gitModule);

// How many files have changes, staged or not, untracked ones unless the repository hides them;
// nothing when git fails.
std::optional<int64_t> uncommittedFilesCount(GitModule& gitModule);

// The paths whose changes a commit has not kept: changed, staged and untracked files alike (each
// untracked file on its own), none of the ignored ones. In the module's work tree, or in the
// work tree at `folder` (a submodule's or a worktree's).
GitResult<QStringList> uncommittedPaths(const GitModule& gitModule, const QString& folder = {});
// The same paths, the untracked ones apart: deleting the work tree deletes those for good.
struct UncommittedPaths {
    QStringList changed;
    QStringList untracked;
};
GitResult<UncommittedPaths> uncommittedPathsByKind(const GitModule& gitModule, const QString& folder = {});

} // namespace krel::git::status
