#include "Git/Commands/Submodules/SubmoduleRepository.h"

#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitConfig.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace krel::git::submodules {

namespace {

// How many folders deep a submodule's name may nest below "modules" ("libs/vendor/engine").
constexpr int deepestName = 16;

QString folderOf(const GitModule& superproject, const QString& path)
{
    return QDir(superproject.workTree()).filePath(path);
}

// `path` with its longest existing leading part resolved as the file system does, so that a
// folder that is gone compares equal however the way to it is spelt.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return QDir::cleanPath(path);
        const QString name = QFileInfo(existing).fileName();
        rest = rest.isEmpty() ? name : name + u'/' + rest;
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return rest.isEmpty() ? canonical : QDir(canonical).filePath(rest);
}

// The git directories at or below `folder`, not looking inside one: a submodule's own
// submodules are kept in it.
void collectGitDirectories(const QString& folder, int depth, QStringList& found)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(QStringLiteral("HEAD"))).isFile() &&
        QFileInfo(dir.filePath(QStringLiteral("objects"))).isDir()) {
        found << folder;
        return;
    }
    if (depth == 0)
        return;
    for (const QString& child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
        collectGitDirectories(dir.filePath(child), depth - 1, found);
}

// The git directory whose "core.worktree" names the submodule's folder. Found by that, not by
// the submodule's name: a removed submodule's name is no longer in ".gitmodules".
std::optional<QString> keptGitDirectory(const GitModule& superproject, const QString& path)
{
    const QString folder = resolvedPath(folderOf(superproject, path));
    QStringList roots{superproject.gitDirectory(), superproject.mainGitDirectory()};
    roots.removeDuplicates();
    QStringList candidates;
    for (const QString& root : roots)
        collectGitDirectories(QDir(root).filePath(QStringLiteral("modules")), deepestName, candidates);
    for (const QString& candidate : candidates) {
        const auto config = GitConfig::read(QDir(candidate).filePath(QStringLiteral("config")));
        if (!config.ok())
            continue;
        const auto named = GitModule::namedWorkTree(candidate, *config.value());
        if (named && resolvedPath(*named) == folder)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

bool isCheckedOut(const GitModule& superproject, const QString& path)
{
    return QFileInfo::exists(QDir(folderOf(superproject, path)).filePath(QStringLiteral(".git")));
}

GitResult<GitModulePtr> repositoryOf(const GitModule& superproject, const QString& path)
{
    if (isCheckedOut(superproject, path))
        return repository::open(folderOf(superproject, path));
    const auto kept = keptGitDirectory(superproject, path);
    if (!kept)
        return GitModulePtr();
    return repository::moduleAt(*kept, *kept, superproject.path());
}

} // namespace krel::git::submodules
