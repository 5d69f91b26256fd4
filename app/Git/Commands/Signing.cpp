/*
 * Builds the argument lists shared by git commands that may sign commits or need a mainline
 * parent.
 */
#include "Git/Commands/Signing.h"

#include "Git/Repository/GitModule.h"
#include "Runs/Environment/AppResources.h"

namespace krel {

QStringList gpgProgramArguments(const std::optional<QString>& signingKey)
{
    if (!signingKey)
        return {};
    return { QStringLiteral("-c"), "gpg.program=" + AppResources::gpgHelperScriptPath() };
}

QStringList signingCommand(GitModule& gitModule, const QString& subcommand, const QStringList& options)
{
    const auto signingKey = gitModule.settings().values().signingKey;
    // The -c pair is an option of git itself and must precede the subcommand. With a key K the
    // list reads -c, gpg.program=..., revert, --no-edit, --gpg-sign=K; without one, just revert,
    // --no-edit.
    QStringList arguments = gpgProgramArguments(signingKey);
    arguments << subcommand << options;
    if (signingKey)
        arguments << "--gpg-sign=" + *signingKey;
    return arguments;
}

QStringList mainlineOption(std::optional<int> parent)
{
    if (!parent)
        return {};
    return {QStringLiteral("-m"), QString::number(*parent)};
}

} // namespace krel
