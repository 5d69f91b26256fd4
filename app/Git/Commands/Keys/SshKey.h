#pragma once

#include <QString>

namespace krel {

// A key pair of the user's ".ssh" folder, known by its public key file.
struct SshKey {
    QString filepath;     // the private key: the public key's path without ".pub"
    QString title;        // the public key's file name
    QString rawPublicKey; // the public key file as read

    friend bool operator==(const SshKey&, const SshKey&) = default;
};

} // namespace krel
