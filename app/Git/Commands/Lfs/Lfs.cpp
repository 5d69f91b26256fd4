/*
 * Runs the Git LFS operations of a repository and reads what LFS keeps on disk. Setup, tracking,
 * pruning and the listings start git in the module and pass its failures on, while the hook check
 * and the object lookup read files directly. The two listings turn git's text output into paths,
 * one split at zero bytes and the other at line breaks, so they need different parsing. Disk
 * lookups start from the main git directory, which linked worktrees share.
 */
#include "Git/Commands/Lfs/Lfs.h"

#include "Git/Patch/QuotedPath.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/NumericCompare.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <optional>

namespace krel::git::lfs {

namespace {

// None for an id that could name a file outside the store ("../…").
std::optional<QString> objectPath(const QString& lfsDirectory, const QString& sha256String)
{
    // Only a full lowercase SHA-256 id passes, so neither a slash nor a dot can enter the path
    // built below.
    const bool valid = sha256String.size() == 64 && std::all_of(sha256String.begin(), sha256String.end(), [](QChar c) {
                           return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                       });
    if (!valid)
        return std::nullopt;
    // The first two pairs of digits name the folders: an id starting with "ab12" is found in
    // "objects/ab/12/" under its full name.
    return QDir(lfsDirectory).filePath(QStringLiteral("objects/") + sha256String.left(2) + u'/' +
                                       sha256String.mid(2, 2) + u'/' + sha256String);
}

} // namespace

GitResult<std::monostate> installLocally(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    return runOperationInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("install"), QStringLiteral("--local")},
                                {.monitor = monitor});
}

bool hasPrePushHook(const GitModule& gitModule)
{
    QFile hook(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("hooks/pre-push")));
    // A missing hook and an unreadable one both count as LFS not being set up.
    if (!hook.open(QIODevice::ReadOnly))
        return false;
    return hook.readAll().contains("git lfs pre-push");
}

GitResult<std::monostate> prune(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    // `monitor` is used directly here, so unlike in the functions that only hand it on, it must
    // not be null.
    monitor->update(0, QStringLiteral("pruning LFS files…"), JobMonitorState::inProgress);
    const auto response = runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("prune"), QStringLiteral("--verbose")},
                                      {.monitor = monitor});
    if (!response.ok()) {
        monitor->fail(QStringLiteral("LFS prune failed"));
        return response.error();
    }
    return std::monostate();
}

GitResult<std::monostate> track(const GitModule& gitModule, const QStringList& patterns)
{
    // A pattern such as "--lockable" is a file name here, never an option.
    return runOperationInModule(gitModule, QStringList{QStringLiteral("lfs"), QStringLiteral("track"), QStringLiteral("--")} +
                                               patterns);
}

GitResult<std::monostate> trackFile(const GitModule& gitModule, const QString& path)
{
    // "--filename" makes git-lfs take the argument as a literal name, so "a[1].bin" tracks that
    // file and not "a1.bin"; "--" keeps a name with leading dashes from being read as an option.
    return runOperationInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("track"), QStringLiteral("--filename"),
                                            QStringLiteral("--"), path});
}

GitResult<QStringList> filesMatching(const GitModule& gitModule, const QStringList& patterns,
                                     const std::shared_ptr<JobMonitor>& monitor)
{
    // "ls-files -i" fails without a pattern, so an empty list must not reach git.
    if (patterns.isEmpty())
        return QStringList();
    // "-o", "-m" and "-c" list untracked, modified and tracked files; "-i" then keeps only those
    // the "--exclude" patterns match. With "-z" the paths come unquoted and end in a zero byte.
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("-o"), QStringLiteral("-m"),
                          QStringLiteral("-c"), QStringLiteral("-i")};
    for (const QString& pattern : patterns)
        arguments << "--exclude=" + pattern;
    const auto response = runInModule(gitModule, arguments, {.monitor = monitor, .silent = true});
    if (!response.ok())
        return response.error();
    QStringList paths;
    QSet<QString> seen;
    // A modified tracked file is listed twice (cached and modified).
    for (const QString& path : response.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts)) {
        // The set makes the lookup quick, while the list keeps the order of first appearance.
        if (!seen.contains(path)) {
            seen.insert(path);
            paths << path;
        }
    }
    return paths;
}

GitResult<QStringList> listFiles(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("ls-files")}, {.monitor = monitor, .silent = true});
    if (!response.ok())
        return response.error();
    QStringList paths;
    // "<oid> <* or -> <path>": the path is all after the second blank, blanks included. git-lfs
    // quotes a path as git does one with a quote, a backslash or a byte beyond ASCII.
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        // In "0123456789 * a b.bin" the blanks are at 10 and 12, so the path starts at 13 and is
        // "a b.bin". A line with fewer than two blanks is skipped.
        const qsizetype first = line.indexOf(u' ');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u' ', first + 1);
        if (second < 0)
            continue;
        const QString path = line.mid(second + 1);
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. The outer quotes are cut off before unquoting.
        const bool quoted = path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"');
        paths << (quoted ? QuotedPath::unquote(path.mid(1, path.size() - 2).toUtf8()) : path);
    }
    // Paths that differ only in case compare as equal; the stable sort leaves them in git-lfs's
    // order.
    std::ranges::stable_sort(paths, [](const QString& a, const QString& b) {
        return compareNumerically(a, b, Qt::CaseInsensitive) < 0;
    });
    return paths;
}

GitResult<QByteArray> cachedObject(const GitModule& gitModule, const QString& sha256String)
{
    // git-lfs keeps one store for all worktrees of a repository, beside the shared objects.
    const auto path = objectPath(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("lfs")), sha256String);
    if (!path)
        return ResultError(ResultError::Kind::parseError, "Invalid LFS object id '" + sha256String + "'");
    QFile file(*path);
    if (!file.exists())
        return ResultError(ResultError::Kind::notFound);
    // Stays empty if the open fails; the error check below then returns before it could pass for
    // an empty object.
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        logError("Can't load LFS file data: '" + file.errorString() + "'");
        return ResultError::unknownException(file.errorString());
    }
    return bytes;
}

} // namespace krel::git::lfs
