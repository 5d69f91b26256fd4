#pragma once

#include "platform/Secret.h"

#include <QString>

#include <optional>

namespace krel {

// The application's registered OAuth client at a service: its id is a setting, its secret a
// keychain item ("krel:oauth-client", account "github" or "bitbucket"). Nothing is built in.
struct OAuthClient {
    QString id;
    Secret secret;

    // Nothing while either is missing. Reads the keychain: not on the GUI thread.
    static std::optional<OAuthClient> gitHub();
    static std::optional<OAuthClient> bitbucket();
    static const QString keychainKey;
};

} // namespace krel
