#pragma once

#include "Hosting/Rest/RestServiceAuthentication.h"
#include "Hosting/Services/HostingModels.h"

#include <QUrl>

#include <mutex>

namespace krel {

// A Bitbucket OAuth token with its refresh token and expiry. Loading and renewal run under one
// lock, so concurrent requests load the keychain once and renew an expiring token once.
class BitbucketOAuthAuthentication : public RestServiceAuthentication {
public:
    // `oauthServerUrl`: the web host whose token endpoint renews tokens.
    BitbucketOAuthAuthentication(std::optional<QUrl> serverUrl, std::optional<QString> username,
        std::optional<OAuthToken> oauthToken = std::nullopt, std::optional<QUrl> oauthServerUrl = std::nullopt);

    bool authorize(QNetworkRequest& request) override;
    std::optional<Secret> token() override;
    bool remove() override;
    bool save();
    bool ensureLoaded();
    // Trades the refresh token for a new token and stores it.
    bool refreshToken();

    // Renewal starts this long before the expiry.
    static constexpr qint64 renewalMarginSeconds = 1800;

private:
    bool loadLocked();
    void renewIfExpiringLocked();
    bool refreshLocked();
    bool saveToken(const OAuthToken& token) const;
    QString keychainKey() const;

    std::mutex mutex_;
    bool loaded_;
    std::optional<OAuthToken> oauthToken_;
    std::optional<QUrl> serverUrl_;
    std::optional<QString> username_;
    QUrl oauthServerUrl_;
};

} // namespace krel
