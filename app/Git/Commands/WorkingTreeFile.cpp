/*
 * Deletes one path of the working tree from disk, as a whole folder or as a single file, and logs
 * a failure.
 */
#include "Git/Commands/WorkingTreeFile.h"

#include "Git/Repository/GitModule.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace krel;

void WorkingTreeFile::remove(const GitModule& gitModule, const QString& path)
{
    const QString location = QDir(gitModule.workTree()).filePath(path);
    const QFileInfo info(location);
    QString error;
    // `isDir` follows links. A link to a folder must go the file's way, which removes the link and
    // leaves the folder it points to alone.
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir(location).removeRecursively())
            error = QStringLiteral("Some of the folder's files could not be removed");
    } else {
        QFile file(location);
        if (!file.remove())
            error = file.errorString();
    }
    if (!error.isEmpty())
        logError("Cannot delete the file '" + QUrl::fromLocalFile(location).toString() + "'. Message: " + error);
}
