#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace krel {

// What a directory is, judged from the file system alone.
enum class GitDirectoryKind { none = 0, repository = 1, submodule = 2, worktree = 3 };

} // namespace krel

namespace krel::git::repository {

// Turns a directory into the module every git command takes. Reads the file system first and
// falls back to asking git (below a work tree, or with an unusable ".git"); changes nothing on
// disk. Starts child processes, so callers keep it off the GUI thread.
GitResult<GitModulePtr> open(const QString& path);
// The module of a located repository, with the work tree its configuration names; refused with a
// clear reason where the core library cannot read its object or reference format. Reads files.
GitResult<GitModulePtr> moduleAt(const QString& path, const QString& gitDirectory, std::optional<QString> superProject);
// The git directory of a work-tree root: its ".git" folder, or where a ".git" file points.
GitResult<QString> gitDirectory(const QString& repositoryRoot);
// The enclosing repository whose ".gitmodules" lists `path`.
GitResult<QString> findSuperProject(const QString& path);
// Never fails: every problem is `none`.
GitDirectoryKind directoryKind(const QString& path);

// Makes a folder a new git repository; on a repository git reinitialises it, which succeeds.
GitResult<std::monostate> init(const QString& folder);

// The repository's size on disk, for its details page.
struct Size {
    qint64 repositorySize = 0; // bytes
    qint64 garbageSize = 0;    // bytes
    friend bool operator==(const Size&, const Size&) = default;
};
// Sizes from `git count-objects --verbose`; both 0 when git's output lacks them.
GitResult<Size> size(const GitModule& gitModule);
std::optional<Size> parseSize(const QString& countObjectsOutput);

// Ignores files: the tracked files the pattern matches leave the index (they stay in the work
// tree), then the pattern goes to the end of the top-level ".gitignore". `pattern` may hold
// several lines; it is written as given. Failing to untrack is only logged: the pattern is
// added all the same. Blocks while git runs.
GitResult<std::monostate> ignore(const GitModule& gitModule, const QString& pattern,
                                 const std::shared_ptr<JobMonitor>& monitor);
// Adds an ignore pattern, written as given, as the last line of the ".gitignore" at the top of
// the working tree. The file is replaced in one step and keeps everything it held; one that
// cannot be read is left alone and reported.
GitResult<std::monostate> addIgnorePattern(const GitModule& gitModule, const QString& pattern);
// A path as a pattern that matches exactly that file: every character with a meaning to
// ignore patterns is escaped, and a top-level name is anchored to the top.
QString escapedIgnorePattern(const QString& path);
// The files that ignore `patterns` would hide: tracked ones, and untracked ones too with
// `includeUntracked`. Each path once, in no particular order. Blocks while git runs.
GitResult<QStringList> ignoredFiles(const GitModule& gitModule, const QStringList& patterns, bool includeUntracked);

// What a step may change: every reference, HEAD, the index (conflicts included) and the operation
// begun (merge, rebase, …). Two equal answers mean nothing of that changed between them. Reads
// the reference folders' entries and a few small files, and the index as `git ls-files` lists it;
// no reference's own file, nothing of the work tree. Blocks while git runs.
GitResult<QByteArray> state(const GitModule& gitModule);

} // namespace krel::git::repository
