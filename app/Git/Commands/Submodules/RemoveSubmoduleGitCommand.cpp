/*
 * Removes a submodule in two git steps, after a check that can refuse the whole operation. The
 * check gathers the uncommitted paths inside the submodule and whether the superproject's index
 * holds a change of it; the first decides on refusal, the second on how the removal is run. When
 * the second git step fails, the submodule stays de-initialised but is still in the index.
 */
#include "Git/Commands/Submodules/RemoveSubmoduleGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Repository/GitModule.h"

#include <QDir>
#include <QFileInfo>

using namespace krel;

krel::GitResult<RemoveSubmoduleGitCommand::Check> RemoveSubmoduleGitCommand::check(const GitModule& gitModule,
                                                                                  const QString& path)
{
    Check check;
    // An uninitialised submodule's empty folder is no repository: git would answer for the superproject.
    if (QFileInfo::exists(QDir(gitModule.path()).filePath(path + QStringLiteral("/.git")))) {
        // Without a ".git" entry this is skipped and the list stays empty, which execute takes as
        // nothing to lose.
        const auto paths = git::status::uncommittedPaths(gitModule, path);
        if (!paths.ok())
            return paths.error();
        check.uncommittedPaths = paths.value();
    }
    // The path comes from .gitmodules, which anyone who can push may write: "--" keeps it a path.
    const auto staged = runInModule(gitModule, {QStringLiteral("diff"), QStringLiteral("--cached"),
                                                QStringLiteral("--name-only"), QStringLiteral("--"), path});
    if (!staged.ok())
        return staged.error();
    check.staged = !staged.value().stdoutText.trimmed().isEmpty();
    return check;
}

krel::GitResult<std::monostate> RemoveSubmoduleGitCommand::execute(const GitModule& gitModule, const QString& path)
{
    // Run anew here, since files may have changed after a caller's own check.
    const auto checked = check(gitModule, path);
    if (!checked.ok())
        return checked.error();
    if (!checked.value().uncommittedPaths.isEmpty())
        return krel::ResultError(krel::ResultError::Kind::generic, refusal(path, checked.value().uncommittedPaths));
    // With "--force" git deletes the work tree even if it has local changes, so this must stay
    // after the refusal above.
    const auto deinit = runOperationInModule(gitModule, {QStringLiteral("submodule"), QStringLiteral("deinit"),
                                                         QStringLiteral("--force"), QStringLiteral("--"), path});
    if (!deinit.ok())
        return deinit;
    // A staged submodule (one just added) is removed only by force; its work tree was found clean.
    QStringList remove{QStringLiteral("rm"), QStringLiteral("-r")};
    if (checked.value().staged)
        remove << QStringLiteral("--force");
    return runOperationInModule(gitModule, remove << QStringLiteral("--") << path);
}

QString RemoveSubmoduleGitCommand::refusal(const QString& path, const QStringList& uncommittedPaths)
{
    // With 12 paths the message counts 12 files, names the first ten and ends the list with "and 2
    // more". The placeholder is filled in the literal alone, so a "%1" in a file name stays as it
    // is.
    constexpr qsizetype named = 10;
    QString list = uncommittedPaths.mid(0, named).join(QStringLiteral(", "));
    if (uncommittedPaths.size() > named)
        list += QStringLiteral(" and %1 more").arg(uncommittedPaths.size() - named);
    const qsizetype count = uncommittedPaths.size();
    return "Submodule '" + path + "' was not deleted: deleting it would lose " + QString::number(count)
           + (count == 1 ? " uncommitted file (" : " uncommitted files (") + list
           + "). Commit, stash or discard them first.";
}
