/*
 * Reads a name and an email from one configuration file with two separate git runs and joins them
 * into one identity. A missing name ends the work before the second run.
 */
#include "Git/Commands/Config/GetUserIdentityGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

std::optional<UserIdentity> GetUserIdentityGitCommand::execute(const GitModule& gitModule,
                                                                GitConfigFileOption location)
{
    auto value = [&](const char* key) -> std::optional<QString> {
        // An unset key fails the run; that is an answer here, not a fault to log.
        const auto response = runInModule(gitModule, {QStringLiteral("config"), location.rawValue(), QLatin1String(key)},
                                          {.silent = true});
        // A key set to an empty text still gives a value, so only a failed run counts as unset.
        return response.ok() ? std::optional(response.value().stdoutText.trimmed()) : std::nullopt;
    };
    const auto name = value("user.name");
    if (!name)
        return std::nullopt;
    const auto email = value("user.email");
    if (!email)
        return std::nullopt;
    return UserIdentity{*name, *email};
}
