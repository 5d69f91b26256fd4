/*
 * Replaces a conflicted file with merged content and stages it. Text is first encoded in the
 * format of the file still on disk, then takes the same path as ready bytes: an atomic write,
 * followed by `git add`. The format has to be read before the write, which replaces the file it
 * comes from.
 */
#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"

#include "Git/Commands/Merge/TextFileFormat.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Repository/GitModule.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace krel;

namespace {

// The atomic write, the old file's permissions carried over to its replacement.
std::optional<QString> writeKeepingPermissions(const QString& filePath, const QByteArray& bytes)
{
    // The permissions are read now because commit() puts a new file in the old one's place. A file
    // that did not exist has none to carry over.
    const QFileInfo old(filePath);
    const bool existed = old.exists();
    const auto permissions = existed ? QFile::permissions(filePath) : QFileDevice::Permissions();

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write counts as a failure too. The error text is taken before cancelWriting(), and
    // the old file stays as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (existed && !file.setPermissions(permissions)) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// A file that cannot be opened gives the default format: UTF-8 without a byte-order mark, line
// ends as they are in the text.
QByteArray encodedLikeTheFile(const QString& filePath, const QString& content)
{
    QFile old(filePath);
    const TextFileFormat format = old.open(QIODevice::ReadOnly) ? TextFileFormat::of(old.readAll()) : TextFileFormat();
    return format.encode(content);
}

} // namespace

krel::GitResult<std::monostate> ResolveMergeConflictGitCommand::execute(const GitModule& gitModule,
                                                                        const ChangedFile& changedFile,
                                                                        const QString& content)
{
    return executeBytes(gitModule, changedFile,
                        encodedLikeTheFile(QDir(gitModule.path()).filePath(changedFile.path()), content));
}

krel::GitResult<std::monostate> ResolveMergeConflictGitCommand::executeBytes(const GitModule& gitModule,
                                                                             const ChangedFile& changedFile,
                                                                             const QByteArray& bytes)
{
    if (const auto error = writeKeepingPermissions(QDir(gitModule.path()).filePath(changedFile.path()), bytes)) {
        // The reason goes to the log only; the caller gets an error of unknown kind.
        logError("Cannot write '" + changedFile.path() + "': " + *error);
        return krel::ResultError(krel::ResultError::Kind::unknown);
    }
    return runOperationInModule(gitModule, {QStringLiteral("--literal-pathspecs"), QStringLiteral("add"),
                                            QStringLiteral("--"), changedFile.path()});
}
