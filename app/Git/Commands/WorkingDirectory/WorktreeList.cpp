/*
 * Reads the linked worktrees out of the `worktrees` folder of the main git directory, where an
 * entry is a small git directory with the files `HEAD`, `gitdir` and, while it is locked,
 * `locked`. `list` and `lockedWithoutFolder` both walk the entries by `listEntries`, read the
 * small files by `readText` and get from an entry to its folder through `gitFileOf`. An entry
 * whose files cannot be read is skipped, so it does not hide the others.
 */
#include "Git/Commands/WorkingDirectory/Worktrees.h"

#include "Git/Repository/GitModule.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace krel::git::worktrees {

namespace {

// Null means that the file could not be opened; an empty file gives an empty string instead, and
// callers rely on the difference. `error` is written on failure only.
std::optional<QString> readText(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Every entry, hidden ones included, in the order the file system gives them.
std::optional<QStringList> listEntries(const QString& directory, QString* error)
{
    DIR* dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// The last part of the path, for sorting: "/src/App/" is cleaned to "/src/App" and gives "App".
// The root has no last part, so the path itself is used.
QString worktreeName(const QString& path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}

// On a branch the file holds "ref: refs/heads/main" and this gives "refs/heads/main", the 5 being
// the length of "ref: ". With a detached HEAD there is no such marker and the commit's hash comes
// back as it stands.
std::optional<QString> readHeadString(const QString& gitDirectory)
{
    const QString headFile = QDir(gitDirectory).filePath(QStringLiteral("HEAD"));
    QString error;
    const auto text = readText(headFile, &error);
    if (!text) {
        logWarning("Can't read HEAD in '" + headFile + "': " + error + "'");
        return std::nullopt;
    }
    const qsizetype at = text->indexOf(QLatin1String("ref: "));
    return at < 0 ? *text : text->mid(at + 5);
}

} // namespace

GitResult<std::vector<Worktree>> list(const GitModule& gitModule)
{
    const QString commonDirectory = gitModule.mainGitDirectory();
    const QString worktreesDirectory = QDir(commonDirectory).filePath(QStringLiteral("worktrees"));
    // A repository that never had a linked worktree has no such folder, so this is an empty list
    // and not an error.
    if (!QFileInfo(worktreesDirectory).isDir() || !QFileInfo(commonDirectory).isDir())
        return std::vector<Worktree>{};
    QString error;
    const auto names = listEntries(worktreesDirectory, &error);
    if (!names) {
        logError("Can't open worktrees directory at '" + worktreesDirectory + "': " + error + "'");
        return ResultError(ResultError::Kind::notFound);
    }
    if (names->isEmpty())
        return std::vector<Worktree>{};
    // The main worktree is the folder around the git directory: "/src/app/.git" gives "/src/app".
    // With a trailing slash left on, `path()` would give the git directory itself, hence the
    // cleaning.
    const QString mainPath = QFileInfo(QDir::cleanPath(commonDirectory)).path();
    const auto mainHead = readHeadString(commonDirectory);
    // Unlike a linked worktree, which is just skipped, a main one that cannot be described empties
    // the whole list.
    if (!mainHead || !QFileInfo(mainPath).isDir())
        return std::vector<Worktree>{};
    std::vector<Worktree> worktrees{{mainPath, *mainHead, true, mainPath == gitModule.path()}};
    for (const QString& name : *names) {
        const QString entry = QDir(worktreesDirectory).filePath(name);
        const auto head = readHeadString(entry);
        if (!head)
            continue;
        const auto gitFile = gitFileOf(entry);
        if (!gitFile)
            continue;
        const QString path = QFileInfo(*gitFile).path();
        // The entry outlives a folder deleted by hand; such a worktree is listed as prunable and
        // can't be the current one.
        const bool prunable = !QFileInfo(path).isDir();
        // The last value is the lock: null without a `locked` file, an empty string for a lock
        // without a reason.
        worktrees.push_back({path, *head, false, !prunable && path == gitModule.path(), prunable,
                             readText(QDir(entry).filePath(QStringLiteral("locked")), &error)});
    }
    // The main worktree comes first, then the others by folder name without regard to case:
    // "/b/alpha" before "/a/Beta". Being stable, the sort leaves equal names in the order the
    // folder listing gave.
    std::stable_sort(worktrees.begin(), worktrees.end(), [](const Worktree& a, const Worktree& b) {
        if (a.isPrimary != b.isPrimary)
            return a.isPrimary;
        return worktreeName(a.path).compare(worktreeName(b.path), Qt::CaseInsensitive) < 0;
    });
    return worktrees;
}

std::vector<LockedWorktree> lockedWithoutFolder(const GitModule& gitModule)
{
    const QString worktreesDirectory = QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("worktrees"));
    QString error;
    std::vector<LockedWorktree> locked;
    for (const QString& name : listEntries(worktreesDirectory, &error).value_or(QStringList())) {
        const QDir entry(QDir(worktreesDirectory).filePath(name));
        // Read first, so that an unlocked entry is passed over without `gitFileOf` logging
        // anything about it.
        const auto reason = readText(entry.filePath(QStringLiteral("locked")), &error);
        if (!reason)
            continue;
        const auto gitFile = gitFileOf(entry.path());
        if (gitFile && !QFileInfo(QFileInfo(*gitFile).path()).isDir())
            locked.push_back({QFileInfo(*gitFile).path(), *reason});
    }
    return locked;
}

std::optional<QString> gitFileOf(const QString& worktreeGitDirectory)
{
    const QString gitdirFile = QDir(worktreeGitDirectory).filePath(QStringLiteral("gitdir"));
    if (!QFileInfo::exists(gitdirFile)) {
        logWarning("Can't find 'gitdir' in '" + worktreeGitDirectory + "'");
        return std::nullopt;
    }
    QString error;
    const auto text = readText(gitdirFile, &error);
    if (!text) {
        logWarning("Can't read gitdir in '" + gitdirFile + "': " + error + "'");
        return std::nullopt;
    }
    // A relative text counts from the entry: "../../../wt/.git" in "/src/app/.git/worktrees/wt"
    // becomes "/src/app/wt/.git". The cleaning matters to `list`, which compares the folder with
    // the module's path as text.
    return QDir::cleanPath(text->startsWith(u'/') ? *text : QDir(worktreeGitDirectory).absoluteFilePath(*text));
}

} // namespace krel::git::worktrees
