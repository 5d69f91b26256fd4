#include "Git/Commands/Signing.h"

#include "Models/AppResources.h"

QStringList gpgProgramArguments(const std::optional<QString>& signingKey)
{
    if (!signingKey)
        return {};
    return {QStringLiteral("-c"), "gpg.program=" + krel::AppResources::gpgHelperScriptPath()};
}
