/*
 * Keeps one secret for a server and user, reads it from the keychain when first needed and puts it
 * into requests through applyAuthorization(), which subclasses override. Loading tries the current
 * keychain item, then for a public site the older layout, which it copies into the current one.
 * loadLocked() and loadOldFormat() need mutex_ held by the caller.
 */
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"

#include "platform/Consts.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/Log.h"

namespace krel {

PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication(
    std::optional<QUrl> serverUrl, std::optional<QString> username, std::optional<Secret> accessToken)
    : loaded_(accessToken.has_value())
    , accessToken_(std::move(accessToken))
    , serverUrl_(std::move(serverUrl))
    , username_(std::move(username))
{
}

// Both optionals must be set. Server S and user ann give "S.ann.accesstoken", a suffix that keeps
// this item apart from an OAuth one.
QString PrivateAccessTokenAuthentication::keychainKey() const
{
    return serverUrl_->toString() + u'.' + *username_ + QStringLiteral(".accesstoken");
}

bool PrivateAccessTokenAuthentication::authorize(QNetworkRequest& request)
{
    // Copied out under the lock, so the virtual call below runs without it.
    std::optional<Secret> secret;
    {
        std::lock_guard lock(mutex_);
        if (!loadLocked())
            return false;
        secret = accessToken_;
    }
    if (secret)
        applyAuthorization(request, *secret);
    // True means a secret was loaded, not that a header was written: BasicAuthentication writes
    // none without a login.
    return true;
}

std::optional<Secret> PrivateAccessTokenAuthentication::token()
{
    std::lock_guard lock(mutex_);
    return loadLocked() ? accessToken_ : std::nullopt;
}

bool PrivateAccessTokenAuthentication::ensureLoaded()
{
    std::lock_guard lock(mutex_);
    return loadLocked();
}

bool PrivateAccessTokenAuthentication::loadLocked()
{
    if (loaded_)
        return true;
    if (!serverUrl_ || !username_)
        return false;
    const auto stored = KeychainManager::getData(keychainKey(), *username_);
    // A missing item gives a null value, which fails isString() just as a malformed one does, and
    // both lead to the older layout.
    const QJsonValue token = stored ? stored->value(QLatin1String("token")) : QJsonValue();
    if (token.isString()) {
        accessToken_ = Secret(token.toString());
        loaded_ = true;
        logInfo("Loaded credentials for " + *username_ + u'@' + serverUrl_->toString());
        return true;
    }
    if (auto secret = loadOldFormat()) {
        accessToken_ = std::move(secret);
        loaded_ = true;
        return true;
    }
    // Failure is not remembered, so the next call searches again.
    return false;
}

// URLs must match exactly, so one with an extra path is not taken for the public site. Without a
// match no older item is read or deleted.
std::optional<QString> PrivateAccessTokenAuthentication::oldFormatHost() const
{
    if (!serverUrl_)
        return std::nullopt;
    for (const QUrl* site : { &Consts::bitbucket(), &Consts::gitHub(), &Consts::gitLab() })
        if (*serverUrl_ == *site)
            return site->host();
    return std::nullopt;
}

// The caller has checked username_ and holds the lock.
std::optional<Secret> PrivateAccessTokenAuthentication::loadOldFormat()
{
    const auto host = oldFormatHost();
    if (!host)
        return std::nullopt;
    logInfo(QStringLiteral("Trying to load authentication in old format"));
    const auto session = KeychainManager::getGitServiceAccountSession(*host, *username_);
    if (!session)
        return std::nullopt;
    accessToken_ = session->secret;
    const QString account = *username_ + u'@' + serverUrl_->toString();
    logInfo("Loaded credentials for " + account + " from old format");
    // A failed write is only logged: the secret is still returned, and the older item, left in
    // place, can be read again next time.
    const bool saved = KeychainManager::setData(keychainKey(), *username_, { { "token", session->secret.reveal() } });
    logInfo((saved ? QStringLiteral("Saved credentials for ") : QStringLiteral("Failed to save credentials for "))
        + account + " in new format");
    return session->secret;
}

// Stores only a secret already in memory and does not load one; without it the result is false.
bool PrivateAccessTokenAuthentication::save()
{
    std::optional<Secret> secret;
    {
        std::lock_guard lock(mutex_);
        secret = accessToken_;
    }
    if (!serverUrl_ || !username_ || !secret)
        return false;
    return KeychainManager::setData(keychainKey(), *username_, { { "token", secret->reveal() } });
}

bool PrivateAccessTokenAuthentication::remove()
{
    if (!serverUrl_ || !username_)
        return false;
    // A missing item counts as removed; a failed deletion is reported, never hidden by the other.
    const bool removed = KeychainManager::removeData(keychainKey(), *username_);
    // The second deletion stands left of && so that it runs even if the first failed; swapped,
    // short-circuiting would skip it.
    const auto host = oldFormatHost();
    if (!host)
        return removed;
    // The item of earlier versions goes too, whether or not a token was loaded.
    return KeychainManager::removeGitServiceAccountSession(*host, *username_) && removed;
}

// The default scheme, used unless a subclass overrides it.
void PrivateAccessTokenAuthentication::applyAuthorization(QNetworkRequest& request, const Secret& secret) const
{
    request.setRawHeader("Authorization", "Bearer " + secret.reveal().toUtf8());
}

} // namespace krel
