/*
 * Obtains Bitbucket access tokens. The sign-in code and the refresh token are two grants of the
 * same endpoint, so both public calls only assemble form parameters and leave the request and the
 * decoding to requestToken.
 */
#include "Hosting/Services/OAuth/BitbucketAuthenticationService.h"

#include "Hosting/Rest/RestClock.h"
#include "Hosting/Services/JsonRead.h"

namespace krel {

QString BitbucketAuthenticationService::redirectUri(quint16 port)
{
    // Also the default callback of accessToken, so a sign-in that used another port has to pass
    // its own address there.
    return QStringLiteral("http://127.0.0.1:%1/oauth/bitbucket/callback").arg(port);
}

RestResult<OAuthToken> BitbucketAuthenticationService::accessToken(const QString& code, const QString& callback) const
{
    return requestToken(
        { { "grant_type", "authorization_code" }, { "code", code }, { "redirect_uri", callback } });
}

RestResult<OAuthToken> BitbucketAuthenticationService::refreshToken(const Secret& refreshToken) const
{
    return requestToken({ { "grant_type", "refresh_token" }, { "refresh_token", refreshToken.reveal() } });
}

RestResult<OAuthToken> BitbucketAuthenticationService::requestToken(QList<std::pair<QString, QString>> parameters) const
{
    const ApiRequest request { HttpMethod::POST, QStringLiteral("/site/oauth2/access_token"), std::move(parameters),
        std::nullopt };
    return decodeObject<OAuthToken>(
        requestJsonObject(request),
        [](const QJsonObject& object) -> std::optional<OAuthToken> {
            const auto token = JsonRead::string(object, { "access_token" });
            const auto refresh = JsonRead::string(object, { "refresh_token" });
            const auto expiresIn = JsonRead::integer(object.value(QLatin1String("expires_in")));
            // The refresh token and the lifetime are required here, so each token this service
            // returns can be renewed and has a known expiry.
            if (!token || !refresh || !expiresIn)
                return std::nullopt;
            // The lifetime is counted from the moment the answer is decoded: 7200 read at 12:00:00
            // gives an expiry of 14:00:00.
            return OAuthToken { Secret(*token), Secret(*refresh), RestClock::now().addSecs(*expiresIn) };
        },
        QStringLiteral("OAuthToken"));
}

} // namespace krel
