/*
 * Runs git format-patch and saves its raw output as a patch file. The whole patch is held in
 * memory first, so a failing git returns before the target file is touched.
 */
#include "Git/Commands/Revision/ExportPatchGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Revision/PatchRange.h"
#include "platform/Log.h"

#include <QSaveFile>

krel::GitResult<std::monostate> ExportPatchGitCommand::execute(const GitModule& gitModule, const Sha& dst,
                                                              const std::optional<Sha>& src, const QString& filePath)
{
    const auto response =
        runInModule(gitModule,
                    QStringList{QStringLiteral("format-patch"), QStringLiteral("--stdout")} +
                        patchRangeArguments(dst, src, QStringLiteral("-1")),
                    {.out = krel::StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    // The bytes as git wrote them: a patch of files in other encodings must apply as it was made.
    QSaveFile file(filePath);
    const QByteArray& patch = response.value().stdoutData;
    // The checks stop at the first failure: a short write skips commit(), and QSaveFile then drops
    // its temporary file and leaves an existing target as it was. An empty patch passes, since 0
    // bytes written equals its size.
    if (!file.open(QIODevice::WriteOnly) || file.write(patch) != patch.size() || !file.commit()) {
        const QString reason = file.errorString();
        logError("Cannot create patch. Error: '" + reason + "'");
        return krel::ResultError::unknownException(reason);
    }
    return std::monostate();
}
