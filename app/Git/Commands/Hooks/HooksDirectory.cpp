/*
 * Asks git where the hooks live, by running `rev-parse --git-path hooks` in the work tree, and
 * resolves a relative answer against that directory.
 */
#include "Git/Commands/Hooks/HooksDirectory.h"

#include "Runs/GitRequest.h"

#include <QDir>

namespace krel {

GitResult<QString> getHooksDirectory(const QString& workingDirectory)
{
    GitRequest request;
    request.currentDir = workingDirectory;
    request.command
        = QStringList { QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("hooks") };
    const auto response = request.run({ .silent = true });
    if (!response.ok())
        return response.error();
    const QString output = response.value().stdoutText.trimmed();
    // A successful run with blank output is an error too, or the work tree itself would be
    // returned.
    if (output.isEmpty())
        return ResultError(ResultError::Kind::generic, QStringLiteral("git names no hooks directory"));
    // A relative answer is relative to where git ran, the work tree.
    if (output.startsWith(QLatin1String("~/")) || output.startsWith(u'/'))
        return output;
    // For example, ".git/hooks" in "/src/app" becomes "/src/app/.git/hooks".
    return QDir(workingDirectory).filePath(output);
}

} // namespace krel
