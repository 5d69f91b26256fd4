/*
 * Settles conflicts by taking a whole side, choosing a submodule commit or writing merged content,
 * and can also copy one side out for a tool to read. The copy leaves the index alone; the other
 * ways end by changing it, which is what ends the conflict for git. Content that stays is put in
 * the work tree first and staged after, so a failed write returns before that path is staged.
 */
#include "Git/Commands/Merge/Merge.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/Merge/TextFileFormat.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace krel::git::merge {

namespace {

// Paths go on standard input, so thousands of files make one run; a file named like a pathspec
// ("*.txt") stands for itself only.
GitResult<std::monostate> runOnPaths(const GitModule& gitModule, const QString& subcommand, const QStringList& paths)
{
    return runOperationInModule(gitModule,
                                literalPathspecsFromInput({subcommand}),
                                nulSeparatedPaths(paths), IndexLockRetry::repeated());
}

// A conflicted file carries one status for each side: status() is read for ours,
// workingDirectoryStatus() for theirs. With a file deleted locally and changed remotely, local
// answers true, so the file is removed, and remote answers false, so its stage is checked out. Any
// other version answers false.
bool sideDeletedFile(const ChangedFile& file, UnmergedFileVersionType version)
{
    return (version == UnmergedFileVersionType::local && file.status() == ChangedFile::Status::deleted) ||
           (version == UnmergedFileVersionType::remote &&
            file.workingDirectoryStatus() == ChangedFile::Status::deleted);
}

// The atomic write, the old file's permissions carried over to its replacement.
std::optional<QString> writeKeepingPermissions(const QString& filePath, const QByteArray& bytes)
{
    // The permissions are read before the write, because commit puts a new file in the old one's
    // place. Until commit the old file is untouched, so each early return leaves it whole.
    const QFileInfo old(filePath);
    const bool existed = old.exists();
    const auto permissions = existed ? QFile::permissions(filePath) : QFileDevice::Permissions();

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The text is taken first, since cancelWriting sets an error of its own.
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

// Must run before the file is overwritten, as the format is detected from its present bytes. When
// it cannot be opened, a default TextFileFormat encodes the text.
QByteArray encodedLikeTheFile(const QString& filePath, const QString& content)
{
    QFile old(filePath);
    const TextFileFormat format = old.open(QIODevice::ReadOnly) ? TextFileFormat::of(old.readAll()) : TextFileFormat();
    return format.encode(content);
}

} // namespace

QString sideCopyName(const QString& filepath, UnmergedFileVersionType version)
{
    const QFileInfo info(filepath);
    const QString extension = info.suffix();
    return info.completeBaseName() + unmergedFileVersionSuffix(version) +
           (extension.isEmpty() ? QString() : "." + extension);
}

GitResult<QString> checkoutSide(const GitModule& gitModule, const QString& filepath, UnmergedFileVersionType version,
                                const QString& directory)
{
    logInfo("Resolve conflict for '" + filepath + "' with " + unmergedFileVersionName(version) + " version");
    // The enumerator's number goes to git as the stage, so the values have to follow git's: 1 the
    // base, 2 ours, 3 theirs.
    const auto response = runInModule(gitModule, {QStringLiteral("checkout-index"), QStringLiteral("--temp"),
                                                  "--stage=" + QString::number(static_cast<int>(version)),
                                                  QStringLiteral("--"), filepath});
    if (!response.ok())
        return response.error();
    const QString output = response.value().stdoutText;
    const auto tab = output.indexOf(u'\t');
    if (tab < 0) {
        const QString message = QStringLiteral("Cannot find tab symbol in the checkout response");
        logError(message);
        return ResultError(ResultError::Kind::parseError, message);
    }
    const QString source = QDir(gitModule.workTree()).filePath(output.left(tab));
    const QString destination =
        QDir(directory.isEmpty() ? QDir::tempPath() : directory).filePath(sideCopyName(filepath, version));
    const QString destinationText = QUrl::fromLocalFile(destination).toString();
    QFile existing(destination);
    if (existing.exists()) {
        logInfo(destinationText + " already exists. Overwritting...");
        if (!existing.remove()) {
            const QString message =
                "Cannot remove file at '" + destinationText + "'. Error: '" + existing.errorString() + "'";
            logWarning(message);
            return ResultError::unknownException(message);
        }
    }
    QFile staged(source);
    if (!staged.rename(destination)) {
        const QString message = "Cannot rename temporary file. Error: '" + staged.errorString() + "'";
        logError(message);
        return ResultError::unknownException(message);
    }
    return destination;
}

GitResult<std::monostate> resolveWithSide(const GitModule& gitModule, const ChangedFile& file,
                                          UnmergedFileVersionType version)
{
    return resolveWithSide(gitModule, std::vector<ChangedFile>{file}, version);
}

GitResult<std::monostate> resolveWithSide(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                          UnmergedFileVersionType version)
{
    // One version applies to the whole list, yet files may need different commands, so the paths
    // are split first. With version local, a deleted on our side and b changed on both, a goes to
    // rm and b to checkout-index and update-index. Nothing is rolled back: when a later step
    // fails, the earlier ones stay in effect.
    QStringList removed;
    QStringList checkedOut;
    for (const ChangedFile& file : files) {
        logInfo("Resolve '" + file.path() + "' conflict with " + unmergedFileVersionName(version) + " version");
        (sideDeletedFile(file, version) ? removed : checkedOut) << file.path();
    }
    if (!removed.isEmpty()) {
        const auto removal = runOnPaths(gitModule, QStringLiteral("rm"), removed);
        if (!removal.ok())
            return removal;
    }
    if (checkedOut.isEmpty())
        return std::monostate();
    // The -f lets the stage's content replace the file that is in the way. Without -u this run
    // does not write the index, so the conflict stays until update-index records the files.
    const auto written = runOperationInModule(
        gitModule,
        {QStringLiteral("checkout-index"), QStringLiteral("-f"),
         "--stage=" + QString::number(static_cast<int>(version)), QStringLiteral("-z"), QStringLiteral("--stdin")},
        nulSeparatedPaths(checkedOut));
    if (!written.ok())
        return written;
    // update-index takes each path as it is, where add would match every path against every other.
    return runOperationInModule(gitModule,
                                {QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("-z"),
                                 QStringLiteral("--stdin")},
                                nulSeparatedPaths(checkedOut), IndexLockRetry::repeated());
}

GitResult<std::monostate> resolveSubmodule(const GitModule& gitModule, const ChangedFile& submodule, const Sha& commit)
{
    logInfo("Resolve '" + submodule.path() + "' submodule conflict with " + commit.hexString() + " version");
    const QString directory = QDir(gitModule.workTree()).filePath(submodule.path());
    const auto opened = git::repository::open(directory);
    if (!opened.ok())
        return opened.error();
    // The submodule is a repository of its own, so the checkout runs there; the add below runs in
    // the parent and records the commit the submodule is on by then. Swapped, it would stage the
    // earlier commit.
    const auto checkedOut = checkout::revision(*opened.value(), commit, false, JobMonitor::shared());
    if (!checkedOut.ok())
        return checkedOut;
    return runOnPaths(gitModule, QStringLiteral("add"), {directory});
}

GitResult<std::monostate> resolveWithText(const GitModule& gitModule, const ChangedFile& file, const QString& content)
{
    return resolveWithBytes(gitModule, file, encodedLikeTheFile(QDir(gitModule.workTree()).filePath(file.path()), content));
}

GitResult<std::monostate> resolveWithBytes(const GitModule& gitModule, const ChangedFile& file, const QByteArray& bytes)
{
    // The detail goes to the log only; the caller gets the bare kind. Returning here keeps the
    // path conflicted in the index.
    if (const auto error = writeKeepingPermissions(QDir(gitModule.workTree()).filePath(file.path()), bytes)) {
        logError("Cannot write '" + file.path() + "': " + *error);
        return ResultError(ResultError::Kind::unknown);
    }
    return runOperationInModule(gitModule, literalPathspecs({QStringLiteral("add"), QStringLiteral("--"), file.path()}));
}

} // namespace krel::git::merge
