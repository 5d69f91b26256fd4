/*
 * Turns a folder into a GitModule, or tells what kind of git directory it has. `open` first
 * resolves the `.git` entry by reading files, and has git name the paths when that fails. Both
 * routes end in `moduleAt`, which reads the config, builds the module and refuses a repository
 * format that is not supported. `directoryKind` uses the same `.git` lookup but judges by paths
 * and folder contents, without running git.
 */
#include "Git/Commands/Repository/Repository.h"

#include "Git/Repository/GitConfig.h"
#include "Git/Repository/Submodule.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace krel::git::repository {

namespace {

// Why the core library cannot read the repository (an object or reference format it does not
// know), so that opening stops with a clear reason instead of showing a broken repository.
std::optional<ResultError> unsupportedFormat(const GitModule& module, const GitConfig* config)
{
    // A missing or unreadable config arrives as null and refuses nothing.
    if (!config)
        return std::nullopt;
    for (const auto& section : config->sections()) {
        if (section.name != u"extensions")
            continue;
        for (const auto& variable : section.variables) {
            const QString& name = variable.name;
            const QString& value = variable.value;
            // The value is compared without regard to case, so `SHA1` passes and `sha256` is
            // refused. A config without the variable passes as well, since sha1 is git's default,
            // as `files` is for reference storage.
            if (name == u"objectformat" &&
                value.compare(u"sha1", Qt::CaseInsensitive) != 0)
                return ResultError(ResultError::Kind::generic, "'" + module.path() + "' uses " + value +
                                                                   " object ids, which Krel does not support");
            if (name == u"refstorage" &&
                value.compare(u"files", Qt::CaseInsensitive) != 0)
                return ResultError(ResultError::Kind::generic, "'" + module.path() + "' uses " + value +
                                                                   " reference storage, which Krel does not support");
        }
    }
    return std::nullopt;
}

GitConfigPtr configIn(const QString& gitDirectory)
{
    // A linked worktree's folder normally has no config of its own: nothing to read, nothing to report.
    const QString path = QDir(gitDirectory).filePath(QStringLiteral("config"));
    if (!QFileInfo::exists(path))
        return nullptr;
    auto config = GitConfig::read(path);
    // A failed read gives the same null as a missing file, so callers have one case to handle.
    return config.ok() ? config.value() : nullptr;
}

const QString dotGit = QStringLiteral(".git");
const QString gitdirPrefix = QStringLiteral("gitdir: ");
// Git keeps the directory of a submodule under `.git/modules/` of its superproject, and that of a
// linked worktree under `worktrees/` of the main repository. The code below tells them apart by
// these parts of the path.
const QString submoduleMarker = QStringLiteral("/.git/modules/");
const QString worktreesMarker = QStringLiteral("/worktrees");

// Cuts line ends only, so a path that ends in a blank comes through whole.
QString trimmedLineEnds(QString text)
{
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

bool isDirectory(const QString& path) { return QFileInfo(path).isDir(); }

// One path git prints for `option` in `path`.
GitResult<QString> revParsePath(const QString& path, const QString& option, const RunOptions& options = {})
{
    GitRequest request;
    request.currentDir = path;
    request.command = QStringList{QStringLiteral("rev-parse"), option};
    const auto response = request.run(options);
    if (!response.ok())
        return response.error();
    return trimmedLineEnds(response.value().stdoutText);
}

// The work-tree root git sees for a directory. Silent: a directory outside any repository is an
// expected answer, not a fault to log.
GitResult<QString> topLevel(const QString& path)
{
    return revParsePath(path, QStringLiteral("--show-toplevel"), {.silent = true});
}

GitResult<QString> absoluteGitDirectory(const QString& path)
{
    return revParsePath(path, QStringLiteral("--absolute-git-dir"));
}

// Each failure of the search, be it no repository above or no matching submodule entry, becomes
// "no superproject", so it never keeps a repository from opening.
std::optional<QString> superProjectOf(const QString& path)
{
    const auto found = findSuperProject(path);
    if (!found.ok())
        return std::nullopt;
    return found.value();
}

// Below a work tree, or with an unusable ".git": git names the top level and git directory.
GitResult<GitModulePtr> openWithGit(const QString& path)
{
    const auto top = topLevel(path);
    if (!top.ok())
        return top.error();
    // Asked from the top level rather than from `path`, so that the git directory belongs to the
    // root the module is given.
    const auto gitDir = absoluteGitDirectory(top.value());
    if (!gitDir.ok())
        return gitDir.error();
    return moduleAt(top.value(), gitDir.value(), superProjectOf(top.value()));
}

} // namespace

// Builds the module for a known root and git directory; `open` and `openWithGit` both finish here,
// so the format check applies to either route.
GitResult<GitModulePtr> moduleAt(const QString& path, const QString& gitDirectory, std::optional<QString> superProject)
{
    // Read before the module is made, because the configured work tree passed to its constructor
    // is worked out from this config.
    const GitConfigPtr own = configIn(gitDirectory);
    auto module = std::make_shared<GitModule>(path, gitDirectory, std::move(superProject),
                                              GitModule::configuredWorkTree(path, gitDirectory, own.get()));
    // A linked worktree's formats are its main repository's; any other repository reads one file.
    const QString mainGitDirectory = module->mainGitDirectory();
    const GitConfigPtr shared = mainGitDirectory == gitDirectory ? own : configIn(mainGitDirectory);
    // The check comes after construction because the module supplies both the main git directory
    // and the path in the message; a refused module is simply dropped.
    if (auto refusal = unsupportedFormat(*module, shared.get()))
        return *refusal;
    return module;
}

GitResult<GitModulePtr> open(const QString& path)
{
    const Stopwatch stopwatch(QStringLiteral("git::repository::open"));
    // Declared after the stopwatch, so it runs while the stopwatch still exists, and on early
    // returns too.
    const auto traced = qScopeGuard([&] { stopwatch.traceElapsedTime(); });
    if (!isDirectory(path))
        return ResultError(ResultError::Kind::notFound);
    const auto gitDir = gitDirectory(path);
    if (!gitDir.ok())
        return openWithGit(path);
    std::optional<QString> superProject;
    // The search for a superproject runs git, so it is made only when the git directory lies where
    // submodules have theirs.
    if (gitDir.value().contains(submoduleMarker))
        superProject = superProjectOf(path);
    return moduleAt(path, gitDir.value(), std::move(superProject));
}

// Resolves the `.git` entry without running git: a directory is the answer itself, a file is read
// for the path it names. A missing entry, an empty file or a target that is no directory ends in
// the warning and notFound, while a file that cannot be opened gives its own error.
GitResult<QString> gitDirectory(const QString& repositoryRoot)
{
    const QString candidate = QDir(repositoryRoot).filePath(dotGit);
    const QFileInfo info(candidate);
    if (info.isDir())
        return candidate;
    if (info.exists()) {
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly)) {
            logError("Can't read " + candidate + ": " + file.errorString());
            return ResultError::unknownException(file.errorString());
        }
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(gitdirPrefix))
            text = text.mid(gitdirPrefix.size());
        text = text.trimmed();
        if (!text.isEmpty()) {
            // A relative target counts from the folder that holds the `.git` file: `gitdir:
            // ../.git/modules/lib` in `/work/app/lib` gives `/work/app/.git/modules/lib`.
            const QString target =
                QDir::cleanPath(text.startsWith(u'/') ? text : QDir(repositoryRoot).absoluteFilePath(text));
            if (isDirectory(target))
                return target;
        }
    }
    logWarning("Can't find .git in " + repositoryRoot);
    return ResultError(ResultError::Kind::notFound);
}

GitResult<QString> findSuperProject(const QString& path)
{
    const QString cleanPath = QDir::cleanPath(path);
    // Starts in the parent folder, because inside a submodule git would name the submodule itself
    // as the top level.
    const auto top = topLevel(QFileInfo(cleanPath).path());
    if (!top.ok())
        return top.error();
    const auto submodules = Submodule::load(QDir(top.value()).filePath(QStringLiteral(".gitmodules")));
    if (!submodules.ok())
        return submodules.error();
    for (const Submodule& submodule : submodules.value()) {
        // Whole components only: a submodule at "lib" is not the folder ".../mylib".
        const QString suffix = QDir::cleanPath(submodule.path);
        // With the entry `libs/core`, the folder `/work/app/libs/core` ends in `/libs/core` and
        // matches. An entry with an empty path is passed over.
        if (!suffix.isEmpty() && cleanPath.endsWith(u'/' + suffix))
            return top.value();
    }
    // There is a repository above, but none of its submodule entries fits this folder.
    return ResultError(ResultError::Kind::unknown);
}

// Sorts a folder by where its git directory lies, then confirms that the directory has the
// contents of a repository. Whatever cannot be resolved or confirmed is `none`.
GitDirectoryKind directoryKind(const QString& path)
{
    if (!isDirectory(path))
        return GitDirectoryKind::none;
    const auto found = gitDirectory(path);
    if (!found.ok())
        return GitDirectoryKind::none;
    const QString gitDir = found.value();
    const QString parent = QFileInfo(gitDir).path();
    const bool worktree = parent.endsWith(worktreesMarker);
    const bool submodule = gitDir.contains(submoduleMarker);
    QString shared = gitDir;
    if (worktree) {
        // For `/work/app/.git/worktrees/fix` the parent is `/work/app/.git/worktrees`, and cutting
        // the marker leaves `/work/app/.git` as the shared directory.
        const qsizetype at = parent.lastIndexOf(worktreesMarker);
        if (at >= 0)
            shared = parent.left(at);
    }
    const QDir sharedDir(shared);
    // A linked worktree has its own HEAD but uses the refs and objects of the main repository,
    // hence the two different folders. For other kinds both are the same.
    if (!QFileInfo::exists(QDir(gitDir).filePath(QStringLiteral("HEAD"))) ||
        !isDirectory(sharedDir.filePath(QStringLiteral("refs"))) ||
        !isDirectory(sharedDir.filePath(QStringLiteral("objects"))))
        return GitDirectoryKind::none;
    // Tested before the submodule case because a linked worktree of a submodule meets both
    // conditions: `.git/modules/lib/worktrees/fix` counts as a worktree.
    if (worktree)
        return GitDirectoryKind::worktree;
    if (submodule)
        return GitDirectoryKind::submodule;
    return GitDirectoryKind::repository;
}

} // namespace krel::git::repository
