/*
 * Has git write one stage of a conflicted file to a temporary file, then moves that file to a
 * readable name in the chosen folder. The answer of checkout-index names the temporary file;
 * execute cuts that name out, clears the place destinationName gives, and renames the file into
 * it. The first step that fails ends the call with its error, and the index is not changed.
 */
#include "Git/Commands/Merge/CheckoutUnmergedFileGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Repository/GitModule.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace krel;

using krel::ResultError;

QString CheckoutUnmergedFileGitCommand::destinationName(const QString& filepath, UnmergedFileVersionType version)
{
    // Only the last dot counts and the folder is dropped: src/a.tar.gz splits into a.tar and gz,
    // and the version's suffix goes between them.
    const QFileInfo info(filepath);
    const QString extension = info.suffix();
    return info.completeBaseName() + unmergedFileVersionSuffix(version) +
           (extension.isEmpty() ? QString() : "." + extension);
}

krel::GitResult<QString> CheckoutUnmergedFileGitCommand::execute(const GitModule& gitModule, const QString& filepath,
                                                                 UnmergedFileVersionType version,
                                                                 const QString& directory)
{
    logInfo("Resolve conflict for '" + filepath + "' with " + unmergedFileVersionName(version) + " version");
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
    // git answers with the temporary name, a tab and the path, so the text left of the tab names
    // the file to move.
    const QString source = QDir(gitModule.path()).filePath(output.left(tab));
    const QString destination =
        QDir(directory.isEmpty() ? QDir::tempPath() : directory).filePath(destinationName(filepath, version));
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
    // QFile::rename refuses to replace a file that exists, so an older copy has to be gone before
    // this move.
    QFile staged(source);
    if (!staged.rename(destination)) {
        const QString message = "Cannot rename temporary file. Error: '" + staged.errorString() + "'";
        logError(message);
        return ResultError::unknownException(message);
    }
    return destination;
}
