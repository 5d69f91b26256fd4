#pragma once

#include "Git/Repository/RepositorySettings.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace krel {

class GitConfig;

// One repository on disk (main repository, linked worktree or submodule), shared by reference
// between the repository view, its jobs and sheets. Only its settings change after creation.
class GitModule {
public:
    // An empty `workTree` is `path`.
    GitModule(QString path, QString gitDirectory, std::optional<QString> superProjectPath = std::nullopt,
              QString workTree = {});

    // The work tree git uses for the repository opened as `path`: what "core.worktree" of the git
    // directory's own configuration (null when unreadable), or of its "config.worktree" when
    // "extensions.worktreeConfig" is on, names relative to the git directory, else `path`. Looks
    // at the folder it names: not for the GUI thread.
    static QString configuredWorkTree(const QString& path, const QString& gitDirectory, const GitConfig* config);
    // The folder "core.worktree" names, as above, whether or not it is there; none when unset.
    static std::optional<QString> namedWorkTree(const QString& gitDirectory, const GitConfig& config);

    // The repository that holds `directory`: the nearest enclosing folder with a ".git" folder
    // or a ".git" file naming the git directory ("gitdir: …"), paths with symbolic links
    // resolved as git shows them. The super-project is set when the enclosing repository's
    // ".gitmodules" lists this work tree. Null when no repository holds the directory.
    static std::shared_ptr<GitModule> locate(const QString& directory);

    // The folder the repository was opened as: the root of the working tree, or the folder
    // holding ".git" when "core.worktree" puts the working tree elsewhere.
    const QString& path() const { return path_; }
    // The folder was deleted, moved or renamed under the open repository (a pruned worktree, say):
    // git run there fails with no more than that it cannot read a file in it.
    bool isFolderGone() const;
    // Where git reads and writes the working files.
    const QString& workTree() const { return workTree_; }
    // The repository's own git directory (".git/worktrees/<name>" for a linked worktree).
    const QString& gitDirectory() const { return gitDirectory_; }
    const std::optional<QString>& superProjectPath() const { return superProjectPath_; }

    // The directory of the shared files (configuration, hooks, objects, references): what the
    // git directory's "commondir" file names, else the git directory itself. Read once.
    const QString& mainGitDirectory() const;

    // Loaded on first use, once, whichever thread asks first; the same object afterwards.
    RepositorySettings& settings();

    // The message a new commit starts with: SQUASH_MSG, MERGE_MSG, rebase-apply/final-commit
    // without git's comment lines, else the settings' draft. Runs git: not on the GUI thread.
    QString loadPreparedCommitMessage();

    friend bool operator==(const GitModule& a, const GitModule& b)
    {
        return a.path_ == b.path_ && a.gitDirectory_ == b.gitDirectory_ && a.superProjectPath_ == b.superProjectPath_;
    }

private:
    QString path_;
    QString gitDirectory_;
    QString workTree_;
    std::optional<QString> superProjectPath_;
    mutable std::once_flag mainGitDirectoryOnce_;
    mutable QString mainGitDirectory_;
    std::once_flag settingsOnce_;
    std::unique_ptr<RepositorySettings> settings_;
};

using GitModulePtr = std::shared_ptr<GitModule>;

} // namespace krel
