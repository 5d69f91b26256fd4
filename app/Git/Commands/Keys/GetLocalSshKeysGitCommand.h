#pragma once

#include "Git/Commands/Keys/SshKey.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The user's SSH key pairs, and new ed25519 ones.
class GetLocalSshKeysGitCommand {
public:
    static QString defaultSshDirectory();

    // Every ".pub" file of the folder, in the order the file system gives.
    static krel::GitResult<QList<SshKey>> execute(const QString& sshDirectory = defaultSshDirectory());
    // Writes the private key at `keyPath` and the public key beside it, protected by `passphrase`
    // when one is given. Never replaces an existing file.
    static krel::GitResult<std::monostate> execute(const QString& email, const QString& keyPath,
                                                   const std::optional<QString>& passphrase);
};
