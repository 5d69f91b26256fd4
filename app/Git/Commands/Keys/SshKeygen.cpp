#include "Git/Commands/Keys/SshKeygen.h"

#include "Runs/Environment/AppResources.h"

#include <QFileInfo>

namespace krel::git::keys {

GitResponse runSshKeygen(const QStringList& arguments, const QStringList& passphrases)
{
    // Without its helper ssh would take an empty passphrase: a protected key would seem to refuse
    // the right one, and a new key would silently have none.
    const QString helper = AppResources::passphraseAskPassPath();
    if (!QFileInfo(helper).isExecutable())
        return ResultError(ResultError::Kind::launchPathIsNotExecutable, helper);
    QByteArray input;
    for (const QString& passphrase : passphrases) {
        if (passphrase.contains(u'\n') || passphrase.contains(u'\r'))
            return ResultError(ResultError::Kind::generic,
                                     QStringLiteral("A passphrase cannot contain a line break."));
        input += passphrase.toUtf8() + '\n';
    }
    GitRequest request;
    request.path = QStringLiteral("/usr/bin/ssh-keygen");
    request.command = arguments;
    request.env = {{QStringLiteral("SSH_ASKPASS"), helper}, {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")}};
    request.stdinData = input;
    return request.run({.silent = true});
}

} // namespace krel::git::keys
