#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"

#include "Git/Commands/WorkingTreeFile.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"
#include "GitValues/Sha.h"

namespace krel::git::revisions {

namespace {

const QString separator = QStringLiteral("--");

// Index and work tree of `path` as at `revision`; a path the revision lacks is deleted.
GitResult<std::monostate> resetPath(const GitModule& gitModule, const QString& path, const QString& revision)
{
    const auto reset = runInModule(gitModule, literalPathspecs({QStringLiteral("reset"), QStringLiteral("-q"), revision, separator, path}));
    if (!reset.ok())
        return reset.error();
    // Its message is read below.
    const auto checkout =
        runInModule(gitModule, literalPathspecs({QStringLiteral("checkout"), revision, separator, path}));
    if (checkout.ok())
        return std::monostate();
    const ResultError& error = checkout.error();
    if (error.kind != ResultError::Kind::gitUnknownError ||
        !error.stderrText.contains(QLatin1String("did not match any file(s) known to git")))
        return error;
    WorkingTreeFile::remove(gitModule, path);
    return std::monostate();
}

bool exists(const GitModule& gitModule, const QString& object)
{
    return runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("-e"), QStringLiteral("--end-of-options"), object},
                       {.silent = true})
        .ok();
}

// "<commit>~" of a first commit names nothing, yet before it the repository held no file at all.
QString existingTarget(const GitModule& gitModule, const QString& target)
{
    if (!target.endsWith(u'~') || exists(gitModule, target))
        return target;
    const QString commit = target.chopped(1);
    if (exists(gitModule, commit + QStringLiteral("^{commit}")) && !exists(gitModule, commit + u'^'))
        return Sha::emptyTree().hexString();
    return target;
}

} // namespace

GitResult<std::monostate> resetFiles(const GitModule& gitModule,
                                     const std::vector<ChangedFile>& changedFiles,
                                     const QString& targetString)
{
    // reset and checkout take no end-of-options mark here, so a revision must not read as an option.
    if (targetString.startsWith(u'-'))
        return ResultError(ResultError::Kind::generic, "'" + targetString + "' is not a revision");
    const QString target = existingTarget(gitModule, targetString);
    for (const ChangedFile& file : changedFiles) {
        if (auto reset = resetPath(gitModule, file.path(), target); !reset.ok())
            return reset;
        // A renamed file had its old name there: before the rename it comes back under it.
        const std::optional<QString>& oldPath = file.oldPath();
        if (oldPath && *oldPath != file.path() && exists(gitModule, target + u':' + *oldPath)) {
            if (auto reset = resetPath(gitModule, *oldPath, target); !reset.ok())
                return reset;
        }
    }
    return std::monostate();
}

} // namespace krel::git::revisions
