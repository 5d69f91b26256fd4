#pragma once

#include <QString>

namespace krel {

// A secret GPG key that can sign: its long key ID and its identities' e-mail parts.
struct GpgKey {
    QString key;
    QString userIdentities; // joined with ", "

    friend bool operator==(const GpgKey&, const GpgKey&) = default;
};

} // namespace krel
