#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::workingDirectory {

// Stages every change of the working tree at once. Does not wait for a held index lock: that
// is `repositoryIsLocked` at once.
GitResult<std::monostate> stageAll(const GitModule& gitModule);
// Adds whole files to the index, counting them in the job's monitor as git reports them. Any
// number of files in one run, their names taken literally; waits out a held index lock.
GitResult<std::monostate> stage(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                const std::shared_ptr<JobMonitor>& monitor);
// Takes whole files out of the index again: new files leave it, the others go back to HEAD.
// Works before the first commit as long as only new files are given; waits out a held index lock.
// Given the status the files were chosen from, a folder all of whose changes are chosen goes to
// git as the folder.
GitResult<std::monostate> unstage(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                  const std::shared_ptr<JobMonitor>& monitor,
                                  const std::vector<ChangedFile>& status = {});
// Unstages files while the last commit is being amended: their index entries go back to what
// the commit before it holds (object and mode), and files that commit lacks leave the index.
// Only staged files that carry the object they had before (`treeIsh`) and a mode count; waits
// out a held index lock.
GitResult<std::monostate> unstageAmended(const GitModule& gitModule, const std::vector<ChangedFile>& entries,
                                         const std::shared_ptr<JobMonitor>& monitor);
// git's index-info records for the files, each ending in NUL; `treeModes` maps paths to
// their modes in the commit before the amended one.
QByteArray amendedIndexRecords(const std::vector<ChangedFile>& entries, const QHash<QString, QString>& treeModes);
// Removes the paths from the index and leaves the files in the work tree. Any number of paths
// in one run: they go to git on standard input, taken literally.
GitResult<std::monostate> removeFromIndex(const GitModule& gitModule, const QStringList& paths,
                                          const std::shared_ptr<JobMonitor>& monitor);

// Throws away uncommitted changes of whole files: files git does not track (untracked or
// ignored) are deleted from disk, every other file gets its staged version back. A file that
// cannot be deleted is logged and skipped; waits out a held index lock.
GitResult<std::monostate> discard(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                  const std::shared_ptr<JobMonitor>& monitor);
// Only what git does not track is deleted: a staged new file keeps its staged content.
bool isDeletedOnDiscard(const ChangedFile& file);

// A partial patch (selected hunks or lines, as exported for git's apply) applied to the working
// tree or the index. The patch goes to git on standard input. A held index lock is
// `repositoryIsLocked` at once; a patch that no longer fits is `patchDoesNotApply`.
// Discards the selected unstaged lines:
GitResult<std::monostate> applyToWorkingTree(const GitModule& gitModule, const QByteArray& patch);
GitResult<std::monostate> stagePatch(const GitModule& gitModule, const QByteArray& patch);
// The patch that staged the lines, applied in reverse.
GitResult<std::monostate> unstagePatch(const GitModule& gitModule, const QByteArray& patch);

// Files relative to the work tree, in git's order and unquoted: the tracked files.
GitResult<QStringList> trackedFiles(const GitModule& gitModule);
// The tracked files with uncommitted changes, staged or not: what a hard reset or a forced
// checkout throws away.
GitResult<QStringList> uncommittedFiles(const GitModule& gitModule);
// The tracked files whose working copy differs from `commit`'s.
GitResult<QStringList> filesDifferingFrom(const GitModule& gitModule, const Sha& commit);
// The paths `target` tracks and HEAD does not.
GitResult<QStringList> pathsOnlyIn(const GitModule& gitModule, const Sha& target);

} // namespace krel::git::workingDirectory
