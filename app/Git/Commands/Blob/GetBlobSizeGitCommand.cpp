/*
 * Finds the size in bytes of one version of a file, from disk for a work tree file and otherwise
 * through git cat-file, without reading the content.
 */
#include "Git/Commands/Blob/GetBlobSizeGitCommand.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "platform/FileManagerExtensions.h"

#include <QDir>

using namespace krel;

krel::GitResult<std::optional<qint64>> GetBlobSizeGitCommand::execute(
    const GitModule& gitModule, const BlobSizeSource::Source& source)
{
    using namespace BlobSizeSource;
    QString object;
    if (const auto* file = std::get_if<WorkingDirectoryFile>(&source)) {
        return krel::FileManagerExtensions::fileSize(QDir(gitModule.path()).filePath(file->path));
    } else if (const auto* stored = std::get_if<Object>(&source)) {
        // The all-zero id names no object, so the answer is an absent size and git is not run.
        if (stored->sha.isZero())
            return std::optional<qint64>();
        object = stored->sha.hexString();
    } else {
        const auto& inTree = std::get<RevisionPath>(source);
        object = inTree.revision + u':' + inTree.path;
    }
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("cat-file"), QStringLiteral("-s"), object };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    bool ok = false;
    // "1234\n" is trimmed and gives 1234; text that is not a number gives no size instead of an
    // error.
    const qint64 size = response.value().stdoutText.trimmed().toLongLong(&ok);
    return ok ? std::optional(size) : std::nullopt;
}
