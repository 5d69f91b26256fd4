#include "Git/Commands/Config/SetLocalIdentityGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::monostate> SetLocalIdentityGitCommand::execute(const GitModule& gitModule,
                                                                   const std::optional<UserIdentity>& identity)
{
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
