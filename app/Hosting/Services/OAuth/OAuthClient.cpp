/*
 * Assembles a service's OAuth client from two stores. The shared loader reads the id from the user
 * defaults first and turns to the keychain only when it is set; a missing or empty half gives no
 * client.
 */
#include "Hosting/Services/OAuth/OAuthClient.h"

#include "platform/Keychain/KeychainManager.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace krel {

const QString OAuthClient::keychainKey = QStringLiteral("oauth-client");

namespace {

std::optional<OAuthClient> load(const Preference<std::optional<QString>>& idKey, const QString& service)
{
    const auto id = UserDefaults::standard().value(idKey);
    if (!id || id->isEmpty()) {
        logWarning("No OAuth client id is set for " + service);
        return std::nullopt;
    }
    const auto stored = KeychainManager::getData(OAuthClient::keychainKey, service);
    // With no stored item this is a JSON null, so the one string test below covers a missing item
    // and a token of another type.
    const QJsonValue secret = stored ? stored->value(QLatin1String("token")) : QJsonValue();
    if (!secret.isString() || secret.toString().isEmpty())
        return std::nullopt;
    return OAuthClient { *id, Secret(secret.toString()) };
}

} // namespace

std::optional<OAuthClient> OAuthClient::gitHub()
{
    return load(PreferenceKey::gitHubOAuthClientId, QStringLiteral("github"));
}

std::optional<OAuthClient> OAuthClient::bitbucket()
{
    return load(PreferenceKey::bitbucketOAuthConsumerKey, QStringLiteral("bitbucket"));
}

} // namespace krel
