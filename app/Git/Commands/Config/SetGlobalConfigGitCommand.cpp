/*
 * Sets or removes single values of the user's global configuration, one git run each. The name and
 * email setters only supply their key to execute, which passes git's failure on.
 */
#include "Git/Commands/Config/SetGlobalConfigGitCommand.h"

#include "Runs/GitRequest.h"

// The value is the first parameter although git takes the key first; both are QString, so swapped
// arguments would still compile.
krel::GitResult<std::monostate> SetGlobalConfigGitCommand::execute(const QString& value, const QString& key)
{
    // No working directory: a repository's own configuration must not take part.
    krel::GitRequest request;
    request.command = {QStringLiteral("config"), QStringLiteral("--global"), key, value};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    return std::monostate();
}

krel::GitResult<std::monostate> SetGlobalConfigGitCommand::setUserName(const QString& name)
{
    return execute(name, QStringLiteral("user.name"));
}

krel::GitResult<std::monostate> SetGlobalConfigGitCommand::setUserEmail(const QString& email)
{
    return execute(email, QStringLiteral("user.email"));
}

krel::GitResult<std::monostate> SetGlobalConfigGitCommand::unset(const QString& key)
{
    krel::GitRequest request;
    request.command = {QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("--unset-all"), key};
    // Silent, because a failure with status 5 is accepted below and needs no report.
    const auto response = request.run({.silent = true});
    // Status 5: the key was not there.
    if (!response.ok() && response.error().exitStatus != 5)
        return response.error();
    return std::monostate();
}
