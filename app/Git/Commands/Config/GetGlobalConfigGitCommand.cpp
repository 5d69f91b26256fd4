#include "Git/Commands/Config/GetGlobalConfigGitCommand.h"

#include "Runs/GitRequest.h"

krel::GitResult<QString> GetGlobalConfigGitCommand::execute(const QString& key)
{
    // No working directory: a repository's own configuration must not take part.
    krel::GitRequest request;
    request.command = {QStringLiteral("config"), QStringLiteral("--global"), key};
    const auto response = request.run({.silent = true});
    if (!response.ok())
        return response.error();
    return response.value().stdoutText.trimmed();
}
