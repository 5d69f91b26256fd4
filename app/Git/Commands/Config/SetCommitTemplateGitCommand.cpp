/*
 * Writes the commit message template and, where needed, the setting that points to it. execute
 * first looks for a file behind the given path; one that exists is overwritten and the
 * configuration stays untouched. Otherwise a file in the git directory is written and
 * commit.template set to its path relative to the work tree folder.
 */
#include "Git/Commands/Config/SetCommitTemplateGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/AtomicFile.h"
#include "Git/Repository/GitModule.h"
#include "Git/Text/PathHelpers.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

using namespace krel;

using krel::ResultError;

namespace {

// Compares by prefix, with `file` already canonical. The slash matters: /work/repo2/t would
// otherwise pass as inside /work/repo.
bool isInside(const QString& file, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // An empty canonical path means the folder does not exist; the prefix would then be just "/".
    return !canonicalFolder.isEmpty() && file.startsWith(canonicalFolder + '/');
}

// A template elsewhere may be any file of the user's (a symbolic link included), so only the
// repository's own folders are written without asking.
bool isInsideRepository(const GitModule& gitModule, const QString& path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    return isInside(file, gitModule.path()) || isInside(file, gitModule.gitDirectory()) ||
           isInside(file, gitModule.mainGitDirectory());
}

bool writeTemplate(const QString& path, const QString& content)
{
    QString error;
    if (writeFileAtomically(path, content.toUtf8(), &error))
        return true;
    logError("Cannot write the commit template '" + path + "': " + error);
    return false;
}

} // namespace

std::optional<QString> SetCommitTemplateGitCommand::existingTemplatePath(const GitModule& gitModule,
                                                                         const QString& path)
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    // Joined as plain text: an absolute "/home/u/t" is looked up below the work tree first, and
    // normally found by the second check instead.
    const QString inWorkTree = gitModule.path() + '/' + path;
    if (QFileInfo(inWorkTree).isFile())
        return inWorkTree;
    if (QFileInfo(path).isFile())
        return path;
    return std::nullopt;
}

krel::GitResult<std::monostate> SetCommitTemplateGitCommand::execute(const GitModule& gitModule, const QString& path,
                                                                     const QString& content,
                                                                     const ConfirmOutsideWrite& confirm)
{
    if (const auto existing = existingTemplatePath(gitModule, path)) {
        // The question comes before any writing, and a missing callback is taken as a no.
        if (!isInsideRepository(gitModule, *existing) && !(confirm && confirm(*existing)))
            return ResultError(ResultError::Kind::canceled);
        if (!writeTemplate(*existing, content))
            return ResultError(ResultError::Kind::unknown);
        return std::monostate();
    }
    // Writing first means the setting never names a file whose write failed; if git then refuses
    // the setting, the new file stays.
    const QString file = gitModule.gitDirectory() + QStringLiteral("/commit_msg_template.txt");
    if (!writeTemplate(file, content))
        return ResultError(ResultError::Kind::unknown);
    return runOperationInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"),
                                            QStringLiteral("commit.template"),
                                            relativePath(file, gitModule.path(), QString())});
}
