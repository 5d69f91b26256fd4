/*
 * Turns a stored JSON dictionary into a hosting credential, choosing by its "type" text which
 * fields must be present. Each field is checked to be a string before use, so a partly filled
 * credential is never returned.
 */
#include "platform/Keychain/LGitServiceAuthentication.h"

namespace krel {

std::optional<LGitServiceAuthentication> LGitServiceAuthentication::fromJson(const QJsonObject& json)
{
    const QString type = json.value(QLatin1String("type")).toString();
    const QJsonValue token = json.value(QLatin1String("token"));
    if (type == u"bitbucketApplicationPassword") {
        const QJsonValue username = json.value(QLatin1String("username"));
        const QJsonValue password = json.value(QLatin1String("password"));
        if (!username.isString() || !password.isString())
            return std::nullopt;
        return LGitServiceAuthentication { Kind::bitbucketApplicationPassword, username.toString(),
            Secret(password.toString()) };
    }
    // Unknown types stop here, which leaves exactly two possibilities for the choice of kind
    // below. A new token type must be added in both places.
    if (type != u"gitLabPersonalAccessToken" && type != u"gitHubOAuthToken")
        return std::nullopt;
    if (!token.isString())
        return std::nullopt;
    return LGitServiceAuthentication { type == u"gitHubOAuthToken" ? Kind::gitHubOAuthToken
                                                                   : Kind::gitLabPersonalAccessToken,
        {}, Secret(token.toString()) };
}

} // namespace krel
