#pragma once

#include "Hosting/Rest/RestServiceAuthentication.h"
#include "platform/Keychain/LGitServiceAuthentication.h"

#include <QUrl>

#include <mutex>

namespace krel {

// One secret (access token, app password, API token) sent as "Authorization: Bearer". Made
// with server URL and user name only, it loads the secret from the keychain on first use,
// once, also under concurrent requests. Subclasses differ in the header they write.
class PrivateAccessTokenAuthentication : public RestServiceAuthentication {
public:
    PrivateAccessTokenAuthentication(std::optional<QUrl> serverUrl, std::optional<QString> username,
        std::optional<Secret> accessToken = std::nullopt);

    bool authorize(QNetworkRequest& request) override;
    std::optional<Secret> token() override;
    // Deletes the current item, and for a public site the item of earlier versions.
    bool remove() override;
    bool save();
    bool ensureLoaded();

    // The public site's host whose credentials earlier versions stored in their own layout.
    std::optional<QString> oldFormatHost() const;

    const std::optional<QUrl>& serverUrl() const { return serverUrl_; }
    const std::optional<QString>& username() const { return username_; }

protected:
    virtual void applyAuthorization(QNetworkRequest& request, const Secret& secret) const;

private:
    bool loadLocked();
    std::optional<Secret> loadOldFormat();
    QString keychainKey() const;

    std::mutex mutex_;
    bool loaded_;
    std::optional<Secret> accessToken_;
    std::optional<QUrl> serverUrl_;
    std::optional<QString> username_;
};

} // namespace krel
