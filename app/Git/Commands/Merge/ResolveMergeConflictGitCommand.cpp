#include "Git/Commands/Merge/ResolveMergeConflictGitCommand.h"

#include "Git/Commands/Merge/TextFileFormat.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/GitModule.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The atomic write, the old file's permissions carried over to its replacement.
std::optional<QString> writeKeepingFormat(const QString& filePath, const QString& content)
{
    QFile old(filePath);
    const bool existed = old.open(QIODevice::ReadOnly);
    const TextFileFormat format = existed ? TextFileFormat::of(old.readAll()) : TextFileFormat();
    const auto permissions = existed ? old.permissions() : QFileDevice::Permissions();
    old.close();

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = format.encode(content);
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

} // namespace

krel::GitResult<std::monostate> ResolveMergeConflictGitCommand::execute(const GitModule& gitModule,
                                                                        const ChangedFile& changedFile,
                                                                        const QString& content)
{
    if (const auto error = writeKeepingFormat(QDir(gitModule.path()).filePath(changedFile.path()), content)) {
        logError("Cannot write '" + changedFile.path() + "': " + *error);
        return krel::ResultError(krel::ResultError::Kind::unknown);
    }
    return runOperationInModule(gitModule, {QStringLiteral("--literal-pathspecs"), QStringLiteral("add"),
                                            QStringLiteral("--"), changedFile.path()});
}
