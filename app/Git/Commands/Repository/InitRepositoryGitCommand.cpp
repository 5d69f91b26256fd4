/*
 * Runs a plain `git init` with the folder as its current directory and reports only success or the
 * error of the run.
 */
#include "Git/Commands/Repository/InitRepositoryGitCommand.h"

#include "Runs/GitRequest.h"

krel::GitResult<std::monostate> InitRepositoryGitCommand::execute(const QString& folder)
{
    krel::GitRequest request;
    request.currentDir = folder;
    request.command = QStringList{QStringLiteral("init")};
    const krel::GitResponse response = request.run({});
    if (!response.ok())
        return response.error();
    return std::monostate();
}
