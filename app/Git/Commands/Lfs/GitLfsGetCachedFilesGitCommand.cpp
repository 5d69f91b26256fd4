/*
 * Reads an LFS object straight from the repository's object store on disk. The id is checked and
 * turned into a path first, then the file is looked up and read whole.
 */
#include "Git/Commands/Lfs/GitLfsGetCachedFilesGitCommand.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

using namespace krel;

namespace {

// None for an id that could name a file outside the store ("../…").
std::optional<QString> objectPath(const QString& lfsDirectory, const QString& sha256String)
{
    // The length and the digits are both checked before the id becomes part of a path, so it can
    // hold neither a slash nor a dot.
    const bool valid = sha256String.size() == 64 && std::all_of(sha256String.begin(), sha256String.end(), [](QChar c) {
                           return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                       });
    if (!valid)
        return std::nullopt;
    // An id that starts with "ab12" lies at "objects/ab/12/" under its full 64-digit name.
    return QDir(lfsDirectory).filePath(QStringLiteral("objects/") + sha256String.left(2) + u'/' +
                                       sha256String.mid(2, 2) + u'/' + sha256String);
}

} // namespace

krel::GitResult<QByteArray> GitLfsGetCachedFilesGitCommand::execute(const GitModule& gitModule,
                                                                   const QString& sha256String)
{
    // git-lfs keeps one store for all worktrees of a repository, beside the shared objects.
    const auto path = objectPath(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("lfs")), sha256String);
    if (!path)
        return krel::ResultError(krel::ResultError::Kind::parseError,
                                 "Invalid LFS object id '" + sha256String + "'");
    QFile file(*path);
    if (!file.exists())
        return krel::ResultError(krel::ResultError::Kind::notFound);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers a failed open as well as a failed read, since both leave their error in `file`. An
    // empty object is a success with no bytes.
    if (file.error() != QFileDevice::NoError) {
        logError("Can't load LFS file data: '" + file.errorString() + "'");
        return krel::ResultError::unknownException(file.errorString());
    }
    return bytes;
}
