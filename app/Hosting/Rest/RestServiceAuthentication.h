#pragma once

#include "platform/Secret.h"

#include <QNetworkRequest>

#include <optional>

namespace krel {

// How requests to one server are authenticated. Implementations load their secret from the
// keychain on first use and guard that with a lock of their own.
class RestServiceAuthentication {
public:
    virtual ~RestServiceAuthentication() = default;
    // Adds the credential header; false when no credential could be loaded.
    virtual bool authorize(QNetworkRequest& request) = 0;
    virtual std::optional<Secret> token() = 0;
    // Deletes the stored credentials; see each class for what counts as success.
    virtual bool remove() = 0;
};

} // namespace krel
