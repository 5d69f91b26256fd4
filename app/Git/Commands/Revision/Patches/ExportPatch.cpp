/*
 * Saves a range of commits as one patch file: patchRangeArguments picks the commits, `git
 * format-patch` prints them, and the output is checked before it reaches the disk.
 */
#include "Git/Commands/Revision/Patches/ExportPatch.h"

#include "Git/Commands/Revision/Patches/PatchRange.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace krel::git::revisions {

GitResult<std::monostate> exportPatch(const GitModule& gitModule, const Sha& dst,
                                     const std::optional<Sha>& src, const QString& filePath)
{
    // `--stdout` joins the patches into one stream, where format-patch would otherwise create a
    // file per commit.
    const auto response =
        runInModule(gitModule,
                    QStringList{QStringLiteral("format-patch"), QStringLiteral("--stdout")} +
                        patchRangeArguments(dst, src),
                    {.out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    // git succeeds with no output when the range has nothing to export, so the status alone is not
    // enough: an empty file would replace an existing patch.
    if (response.value().stdoutData.isEmpty())
        return ResultError(ResultError::Kind::generic,
                           QStringLiteral("Nothing was saved: a patch holds no merge commits and no commits without changes."));
    // The bytes as git wrote them: a patch of files in other encodings must apply as it was made.
    QString reason;
    if (!writeFileAtomically(filePath, response.value().stdoutData, &reason)) {
        logError("Cannot create patch. Error: '" + reason + "'");
        return ResultError::unknownException(reason);
    }
    return std::monostate();
}

} // namespace krel::git::revisions
