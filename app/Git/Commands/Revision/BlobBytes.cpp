/*
 * Fetches the raw bytes of one version of a file, through git cat-file or straight from the work
 * tree, depending on the alternative the source holds. Callers have to tell three outcomes apart:
 * bytes, possibly none for an empty file; an empty optional when there is no file; and an error.
 */
#include "Git/Commands/Revision/GetBlobGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "platform/GuiThreadWait.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>

using namespace krel;

using krel::GitResult;

namespace {

// A path the revision does not have makes git fail, so it comes back as an error and not as an
// empty optional.
GitResult<std::optional<QByteArray>> catFile(const GitModule& gitModule, const QString& object)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("blob"), QStringLiteral("--end-of-options"), object},
                    {.out = krel::StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    return std::optional<QByteArray>(response.value().stdoutData);
}

GitResult<std::optional<QByteArray>> readWorkTreeFile(const GitModule& gitModule, const QString& path)
{
    QFile file(QDir(gitModule.path()).filePath(path));
    const auto wait = krel::GuiThreadWait::onDisk(file.fileName());
    // Tested before opening, so that a deleted file is not reported as a read error.
    if (!file.exists())
        return std::optional<QByteArray>();
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Cannot read " + file.fileName() + ": " + file.errorString());
        return krel::ResultError(krel::ResultError::Kind::generic, file.errorString());
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so only this test keeps a
    // truncated file from passing as whole.
    if (file.error() != QFileDevice::NoError) {
        logError("Cannot read " + file.fileName() + ": " + file.errorString());
        return krel::ResultError(krel::ResultError::Kind::generic, file.errorString());
    }
    return std::optional<QByteArray>(std::move(bytes));
}

} // namespace

GitResult<std::optional<QByteArray>> GetBlobGitCommand::execute(const GitModule& gitModule, const Source& source)
{
    if (const auto* revision = std::get_if<Revision>(&source))
        return catFile(gitModule, revision->revision + u':' + revision->path);
    if (const auto* object = std::get_if<Object>(&source)) {
        if (object->sha.isZero())
            return std::optional<QByteArray>();
        return catFile(gitModule, object->sha.hexString());
    }
    return readWorkTreeFile(gitModule, std::get<WorkingDirectory>(source).path);
}
