/*
 * Tests a passphrase by having ssh-keygen open the private key, with a missing passphrase tried as
 * an empty one.
 */
#include "Git/Commands/Keys/ValidateSshKeyShellCommand.h"

#include "Git/Commands/Keys/SshKeygen.h"

krel::GitResult<ValidateSshKeyShellCommand::Result> ValidateSshKeyShellCommand::execute(
    const QString& keyPath, const std::optional<QString>& passphrase)
{
    // Printing the public key needs the private key opened.
    const auto response = runSshKeygen({QStringLiteral("-y"), QStringLiteral("-f"), keyPath}, {passphrase.value_or(QString())});
    if (response.ok())
        return Result::success;
    const auto& error = response.error();
    // Only this message marks a wrong passphrase; another failure, such as a file that is no key,
    // is returned as the error it was.
    if (error.kind == krel::ResultError::Kind::gitUnknownError &&
        error.stderrText.contains(QStringLiteral("incorrect passphrase supplied")))
        return Result::incorrectPassphrase;
    return error;
}
