#pragma once

#include "Git/Commands/Keys/GpgKey.h"
#include "Git/Commands/Keys/SshKey.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The user's signing keys and SSH key pairs.
namespace krel::git::keys {

const QStringList& defaultGpgLocations();

// The user's usable secret GPG keys, listed by the first gpg found among `gpgLocations`
// (user-installed ones before the system's).
GitResult<QList<GpgKey>> gpgKeys(const QStringList& gpgLocations = defaultGpgLocations());
// Keys of gpg's colon listing; identities that follow a skipped key are dropped with it.
GitResult<QList<GpgKey>> parseGpgKeys(const QString& listing);

QString defaultSshDirectory();

// Every ".pub" file of the folder, in the order the file system gives.
GitResult<QList<SshKey>> sshKeys(const QString& sshDirectory = defaultSshDirectory());
// Writes a new ed25519 private key at `keyPath` and the public key beside it, protected by
// `passphrase` when one is given. Never replaces an existing file.
GitResult<std::monostate> generateSshKey(const QString& email, const QString& keyPath,
                                         const std::optional<QString>& passphrase);

enum class PassphraseCheck { success, incorrectPassphrase };

// Whether a passphrase opens a private key. A wrong passphrase is a result; a file that is no
// key, or a missing ssh-keygen, a failure.
GitResult<PassphraseCheck> checkSshPassphrase(const QString& keyPath, const std::optional<QString>& passphrase);

} // namespace krel::git::keys
