/*
 * Supplies a Bitbucket bearer token, given at construction or read from the keychain on first use,
 * and renews it when its expiry is near. authorize() and token() take the same path under mutex_:
 * load, renew if due, then use the token held. Methods ending in Locked expect the caller to hold
 * that mutex; it is not recursive, so they must not call the public methods that take it. A
 * renewed token goes back to the keychain at once.
 */
#include "Hosting/Authentication/BitbucketOAuthAuthentication.h"

#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Services/OAuth/OAuthClient.h"
#include "Hosting/Rest/RestClock.h"
#include "Hosting/Services/OAuth/BitbucketAuthenticationService.h"
#include "platform/Consts.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/Log.h"

namespace krel {

// A token passed in counts as loaded, so the keychain is then not read.
BitbucketOAuthAuthentication::BitbucketOAuthAuthentication(std::optional<QUrl> serverUrl,
    std::optional<QString> username, std::optional<OAuthToken> oauthToken, std::optional<QUrl> oauthServerUrl)
    : loaded_(oauthToken.has_value())
    , oauthToken_(std::move(oauthToken))
    , serverUrl_(std::move(serverUrl))
    , username_(std::move(username))
    , oauthServerUrl_(oauthServerUrl.value_or(Consts::bitbucket()))
{
}

// Dereferences both optionals, so callers check them first. For server S and user ann the key is
// "S.ann.oauth"; with another format, items already stored would no longer be found.
QString BitbucketOAuthAuthentication::keychainKey() const
{
    return serverUrl_->toString() + u'.' + *username_ + QStringLiteral(".oauth");
}

bool BitbucketOAuthAuthentication::authorize(QNetworkRequest& request)
{
    std::lock_guard lock(mutex_);
    if (!loadLocked())
        return false;
    // The outcome is ignored on purpose of the margin: after a failed renewal the request still
    // carries the old token, which may have minutes left.
    renewIfExpiringLocked();
    if (oauthToken_)
        request.setRawHeader("Authorization", "Bearer " + oauthToken_->token.reveal().toUtf8());
    return true;
}

std::optional<Secret> BitbucketOAuthAuthentication::token()
{
    std::lock_guard lock(mutex_);
    if (!loadLocked())
        return std::nullopt;
    renewIfExpiringLocked();
    return oauthToken_ ? std::optional<Secret>(oauthToken_->token) : std::nullopt;
}

bool BitbucketOAuthAuthentication::ensureLoaded()
{
    std::lock_guard lock(mutex_);
    return loadLocked();
}

bool BitbucketOAuthAuthentication::loadLocked()
{
    if (loaded_)
        return true;
    if (!serverUrl_ || !username_)
        return false;
    const auto stored = KeychainManager::getData(keychainKey(), *username_);
    // loaded_ stays false here, so the next call reads the keychain again and can find a token
    // stored meanwhile.
    if (!stored || !stored->value(QLatin1String("token")).isString())
        return false;
    OAuthToken token { Secret(stored->value(QLatin1String("token")).toString()), std::nullopt, std::nullopt };
    if (const QJsonValue refresh = stored->value(QLatin1String("refreshToken")); refresh.isString())
        token.refreshToken = Secret(refresh.toString());
    // Stored as seconds with a fraction: 1700000000.5 becomes 1700000000500 ms. Without this value
    // the token is never renewed by authorize() or token().
    if (const QJsonValue expiry = stored->value(QLatin1String("expirationTime")); expiry.isDouble())
        token.expirationTimeUtc = QDateTime::fromMSecsSinceEpoch(qint64(expiry.toDouble() * 1000), Qt::UTC);
    oauthToken_ = std::move(token);
    loaded_ = true;
    logInfo("Loaded credentials for " + *username_ + u'@' + serverUrl_->toString());
    return true;
}

// With 1740 seconds left the token is renewed, with 1860 it is not; an expiry already past gives a
// negative number and renews too.
void BitbucketOAuthAuthentication::renewIfExpiringLocked()
{
    if (!oauthToken_ || !oauthToken_->expirationTimeUtc)
        return;
    // Both instants are UTC, so the margin holds whatever the time zone and its daylight saving.
    if (RestClock::now().secsTo(*oauthToken_->expirationTimeUtc) < renewalMarginSeconds)
        refreshLocked();
}

// Renews whatever the expiry. It does not load, so a token must be held already, through the
// constructor or ensureLoaded().
bool BitbucketOAuthAuthentication::refreshToken()
{
    std::lock_guard lock(mutex_);
    return refreshLocked();
}

bool BitbucketOAuthAuthentication::refreshLocked()
{
    logInfo(QStringLiteral("Refreshing authentication token for Bitbucket"));
    if (!oauthToken_ || !oauthToken_->refreshToken)
        return false;
    const auto client = OAuthClient::bitbucket();
    if (!client) {
        logError(RestServiceError::of(RestServiceError::Kind::authorizationLoadingError).description());
        return false;
    }
    // The client's id and secret take the place of user name and password. As the secret is passed
    // in, this object needs no server URL and no keychain.
    auto credentials = std::make_shared<BasicAuthentication>(std::nullopt, client->id, client->secret);
    auto service = std::make_shared<BitbucketAuthenticationService>(
        std::make_shared<RestServiceConnection>(oauthServerUrl_, std::move(credentials)));
    // Runs with mutex_ held, so other callers wait here and then find the new token in place.
    auto result = service->refreshToken(*oauthToken_->refreshToken);
    if (!result.ok()) {
        logError(result.error().description());
        return false;
    }
    oauthToken_ = result.value();
    logInfo(QStringLiteral("Bitbucket token refreshed successfully"));
    saveToken(*oauthToken_);
    return true;
}

bool BitbucketOAuthAuthentication::save()
{
    std::optional<OAuthToken> token;
    {
        // Only the copy is made under the lock, so the keychain write does not hold up requests.
        std::lock_guard lock(mutex_);
        token = oauthToken_;
    }
    return token && saveToken(*token);
}

// Called both with and without mutex_ held, so it works on its argument and on members that do not
// change after construction.
bool BitbucketOAuthAuthentication::saveToken(const OAuthToken& token) const
{
    if (!serverUrl_ || !username_)
        return false;
    QJsonObject dictionary { { "token", token.token.reveal() } };
    // The expiry is stored only beside a refresh token, since without one there is nothing to
    // renew with.
    if (token.refreshToken) {
        dictionary.insert("refreshToken", token.refreshToken->reveal());
        if (token.expirationTimeUtc)
            dictionary.insert("expirationTime", double(token.expirationTimeUtc->toMSecsSinceEpoch()) / 1000.0);
    }
    return KeychainManager::setData(keychainKey(), *username_, dictionary);
}

bool BitbucketOAuthAuthentication::remove()
{
    if (!serverUrl_ || !username_)
        return false;
    return KeychainManager::removeData(keychainKey(), *username_);
}

} // namespace krel
