#pragma once

#include "Git/Commands/Keys/SshKey.h"

#include <QString>

namespace krel {

// One row of the SSH keys sheet. `keyFilePath` is the private key, as ssh is given it.
struct SshKeyDetails {
    QString keyFileName; // the public key file's name
    QString keyFilePath;
    QString sha256;    // as `ssh-keygen -lf` prints it ("SHA256:…"); empty when the key does not decode
    QString publicKey; // "type base64", without the comment
    bool isActive = false;

    static SshKeyDetails from(const SshKey& key, bool isActive = false);
    static QString publicKeyText(const QString& rawPublicKey);
    // The SHA-256 of the key's decoded blob, for every key type.
    static QString fingerprint(const QString& rawPublicKey);

    friend bool operator==(const SshKeyDetails&, const SshKeyDetails&) = default;
};

} // namespace krel
