/*
 * Writes user.name and user.email to the repository's own configuration, one git run per key and
 * the name first. execute treats both keys alike, setting or removing them together, while store
 * decides for each key by whether its value is empty. The first failure that counts ends the work,
 * and a name already changed by then stays changed.
 */
#include "Git/Commands/Config/SetLocalIdentityGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> SetLocalIdentityGitCommand::execute(const GitModule& gitModule,
                                                                   const std::optional<UserIdentity>& identity)
{
    // Whether a key is set or removed depends on `identity` alone, so an empty name inside a given
    // identity is still written.
    const auto write = [&](const QString& key, const QString& value) {
        QStringList arguments{QStringLiteral("config"), QStringLiteral("--local")};
        if (identity)
            arguments << key << value;
        else
            arguments << QStringLiteral("--unset") << key;
        return runOperationInModule(gitModule, arguments);
    };
    const auto name = write(QStringLiteral("user.name"), identity ? identity->name : QString());
    if (!name.ok())
        return name;
    return write(QStringLiteral("user.email"), identity ? identity->email : QString());
}

krel::GitResult<std::monostate> SetLocalIdentityGitCommand::store(const GitModule& gitModule, const QString& name,
                                                                 const QString& email)
{
    // With name "Ann" and an empty email, user.name is set and user.email removed.
    for (const auto& [key, value] : {std::pair{QStringLiteral("user.name"), name}, std::pair{QStringLiteral("user.email"), email}}) {
        if (!value.isEmpty()) {
            if (auto result = runOperationInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), key, value});
                !result.ok())
                return result;
            continue;
        }
        const auto removed = runOperationInModule(
            gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--unset-all"), key},
            {.silent = true});
        // Status 5: the key was not there.
        if (!removed.ok() && removed.error().exitStatus != 5)
            return removed;
    }
    return std::monostate();
}
