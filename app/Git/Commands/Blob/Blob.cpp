/*
 * Answers how large one version of a file is, and writes a committed version to a folder under a
 * free name. Sizes come from the file system for work tree files and from git cat-file for stored
 * ones. Saving first reads the whole blob, then tries names until one can be created, so a failed
 * read leaves no file.
 */
#include "Git/Commands/Blob/Blob.h"

#include "Git/Commands/Revision/Files/BlobBytes.h"
#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "platform/FileManagerExtensions.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krel::git::blob {

namespace {

// "name.ext", then "name 2.ext", "name 3.ext", …; a leading dot is part of the name.
QString candidateName(const QString& fileName, int attempt)
{
    if (attempt == 1)
        return fileName;
    // Only the last dot counts: on attempt 2 "a.tar.gz" becomes "a.tar 2.gz". ".profile" has its
    // dot at 0 and "README" has none, so both get the number at the end.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString number = u' ' + QString::number(attempt);
    return dot > 0 ? fileName.left(dot) + number + fileName.mid(dot) : fileName + number;
}

} // namespace

GitResult<std::optional<qint64>> size(const GitModule& gitModule, const BlobSizeSource::Source& source)
{
    using namespace BlobSizeSource;
    QString object;
    if (const auto* file = std::get_if<WorkingDirectoryFile>(&source)) {
        return FileManagerExtensions::fileSize(QDir(gitModule.workTree()).filePath(file->path));
    } else if (const auto* stored = std::get_if<Object>(&source)) {
        // No object is stored under the all-zero id, so git is not asked and the size is absent,
        // not an error.
        if (stored->sha.isZero())
            return std::optional<qint64>();
        object = stored->sha.hexString();
    } else {
        const auto& inTree = std::get<RevisionPath>(source);
        // Git's own form for a file in a tree, such as "HEAD:src/a.cpp".
        object = inTree.revision + u':' + inTree.path;
    }
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("cat-file"), QStringLiteral("-s"), object };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    bool ok = false;
    // git ends the number with a newline, which is trimmed first. Output that is not a number
    // gives no size.
    const qint64 size = response.value().stdoutText.trimmed().toLongLong(&ok);
    return ok ? std::optional(size) : std::nullopt;
}

std::optional<QString> saveToFolder(const GitModule& gitModule, const Sha& sha, const QString& filepath,
                                    const std::optional<QString>& destination)
{
    const auto bytes = git::revisions::blobBytes(gitModule, git::revisions::BlobAtRevision { sha.hexString(), filepath });
    if (!bytes.ok())
        return std::nullopt;
    const QByteArray data = bytes.value().value_or(QByteArray());
    const QString folder = destination.value_or(PrivateTempDir::path());
    // QDir takes an empty path as the current directory, so going on would write the file there.
    if (folder.isEmpty()) {
        logError(QStringLiteral("Cannot save a file version: no temporary folder"));
        return std::nullopt;
    }
    const QDir directory(folder);
    const QString fileName = QFileInfo(filepath).fileName();
    // Creating the file exclusively never replaces one, even one that appears meanwhile.
    QFile file;
    // Ends when a file is created or when opening fails for a reason other than a taken name.
    for (int attempt = 1;; ++attempt) {
        file.setFileName(directory.filePath(candidateName(fileName, attempt)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // With no file of that name the cause lies elsewhere, such as a folder that can't be
        // written to. Another name would not help, and the loop would not end.
        if (!file.exists()) {
            logError("Cannot write '" + file.fileName() + "': " + file.errorString());
            return std::nullopt;
        }
    }
    // Writes are buffered, so a full disk may show only at the flush; the partial file is then
    // removed.
    if (file.write(data) != data.size() || !file.flush()) {
        logError("Cannot write '" + file.fileName() + "': " + file.errorString());
        file.remove();
        return std::nullopt;
    }
    file.close();
    return file.fileName();
}

} // namespace krel::git::blob
