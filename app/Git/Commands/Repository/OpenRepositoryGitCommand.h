#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QString>

// What a directory is, judged from the file system alone.
enum class GitDirectoryKind { none = 0, repository = 1, submodule = 2, worktree = 3 };

// Turns a directory into the module every git command takes. Reads the file system first and
// falls back to asking git; changes nothing on disk. Starts child processes, so callers keep
// it off the GUI thread.
class OpenRepositoryGitCommand {
public:
    static krel::GitResult<krel::GitModulePtr> execute(const QString& path);
    // The git directory of a work-tree root: its ".git" folder, or where a ".git" file points.
    static krel::GitResult<QString> gitDirectory(const QString& repositoryRoot);

    // Below a work tree, or with an unusable ".git": git names the top level and git directory.
    static krel::GitResult<krel::GitModulePtr> openWithGit(const QString& path);
    static krel::GitResult<QString> absoluteGitDirectory(const QString& path);
    // The enclosing repository whose ".gitmodules" lists `path`.
    static krel::GitResult<QString> findSuperProject(const QString& path);
};

// Never fails: every problem is `none`.
GitDirectoryKind findGitDirectory(const QString& path);
