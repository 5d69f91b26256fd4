/*
 * Reads the bytes of one version of a file, picking the reader by the alternative the source
 * variant holds. Revisions and blob ids both end in one git cat-file call, while a work-tree file
 * is read straight from disk. An absent value means there is no such file, an empty byte array
 * means an empty file, and a failed read is an error.
 */
#include "Git/Commands/Revision/Files/BlobBytes.h"

#include "Git/Repository/ModuleRun.h"
#include "platform/GuiThreadWait.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>

namespace krel::git::revisions {

namespace {

GitResult<std::optional<QByteArray>> catFile(const GitModule& gitModule, const QString& object)
{
    // The object name follows --end-of-options, so a revision expression that begins with a dash
    // is not taken for an option.
    const auto response =
        runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("blob"), QStringLiteral("--end-of-options"), object},
                    {.out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    return std::optional<QByteArray>(response.value().stdoutData);
}

GitResult<std::optional<QByteArray>> readWorkTreeFile(const GitModule& gitModule, const QString& path)
{
    QFile file(QDir(gitModule.workTree()).filePath(path));
    const auto wait = GuiThreadWait::onDisk(file.fileName());
    if (!file.exists())
        return std::optional<QByteArray>();
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot read " + file.fileName() + ": " + file.errorString());
        return ResultError(ResultError::Kind::generic, file.errorString());
    }
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own and may return only part of the file, so the
    // error state has to be checked before the bytes are used.
    if (file.error() != QFileDevice::NoError) {
        logError("Cannot read " + file.fileName() + ": " + file.errorString());
        return ResultError(ResultError::Kind::generic, file.errorString());
    }
    return std::optional<QByteArray>(std::move(bytes));
}

} // namespace

GitResult<std::optional<QByteArray>> blobBytes(const GitModule& gitModule, const BlobSource& source)
{
    // Revision "HEAD" and path "src/a.c" become "HEAD:src/a.c". A path the revision lacks makes
    // git fail, so it comes back as an error and not as absent bytes.
    if (const auto* revision = std::get_if<BlobAtRevision>(&source))
        return catFile(gitModule, revision->revision + u':' + revision->path);
    if (const auto* object = std::get_if<BlobObject>(&source)) {
        if (object->sha.isZero())
            return std::optional<QByteArray>();
        return catFile(gitModule, object->sha.hexString());
    }
    return readWorkTreeFile(gitModule, std::get<BlobInWorkTree>(source).path);
}

} // namespace krel::git::revisions
