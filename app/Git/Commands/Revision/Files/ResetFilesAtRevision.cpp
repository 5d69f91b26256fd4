#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"

#include "Git/Commands/WorkingTreeFile.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::revisions {

GitResult<std::monostate> resetFiles(const GitModule& gitModule,
                                     const std::vector<ChangedFile>& changedFiles,
                                     const QString& targetString)
{
    // reset and checkout take no end-of-options mark here, so a revision must not read as an option.
    if (targetString.startsWith(u'-'))
        return ResultError(ResultError::Kind::generic, "'" + targetString + "' is not a revision");
    const QString literal = QStringLiteral("--literal-pathspecs");
    const QString separator = QStringLiteral("--");
    for (const ChangedFile& file : changedFiles) {
        const auto reset =
            runInModule(gitModule, {literal, QStringLiteral("reset"), QStringLiteral("-q"), targetString, separator,
                                    file.path()});
        if (!reset.ok())
            return reset.error();
        const auto checkout =
            runInModule(gitModule, {literal, QStringLiteral("checkout"), targetString, separator, file.path()});
        if (checkout.ok())
            continue;
        const ResultError& error = checkout.error();
        if (error.kind != ResultError::Kind::gitUnknownError ||
            !error.stderrText.contains(QLatin1String("did not match any file(s) known to git")))
            return error;
        WorkingTreeFile::remove(gitModule, file.path());
    }
    return std::monostate();
}

} // namespace krel::git::revisions
