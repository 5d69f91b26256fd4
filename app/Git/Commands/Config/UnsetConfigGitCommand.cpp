/*
 * Removes one configuration key through a single git run.
 */
#include "Git/Commands/Config/UnsetConfigGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> UnsetConfigGitCommand::execute(const GitModule& gitModule,
                                                               const std::optional<GitConfigFileOption>& location,
                                                               const QString& key)
{
    QStringList arguments{QStringLiteral("config")};
    if (location)
        arguments << location->rawValue();
    // Plain --unset makes git fail for a key that is absent or has several values, and the caller
    // gets that failure.
    arguments << QStringLiteral("--unset") << key;
    return runOperationInModule(gitModule, arguments);
}
