/*
 * Asks git, run in the given folder, for the root of the work tree around it.
 */
#include "Git/Commands/Repository/GetTopLevelGitCommand.h"

#include "Runs/GitRequest.h"

krel::GitResult<QString> GetTopLevelGitCommand::execute(const QString& path)
{
    krel::GitRequest request;
    request.currentDir = path;
    request.command = QStringList{QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")};
    const auto response = request.run({.silent = true});
    if (!response.ok())
        return response.error();
    QString top = response.value().stdoutText;
    // Only line ends are cut, since a folder name may itself end in a blank.
    while (top.endsWith(u'\n') || top.endsWith(u'\r'))
        top.chop(1);
    return top;
}
