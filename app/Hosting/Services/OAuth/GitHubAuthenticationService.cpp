/*
 * Trades the code of GitHub's web sign-in for an access token. The configured OAuth client is
 * loaded first, its id and secret travel with the code and state in one POST, and the answer is
 * reduced to the token alone.
 */
#include "Hosting/Services/OAuth/GitHubAuthenticationService.h"

#include "Hosting/Services/OAuth/OAuthClient.h"

namespace krel {

RestResult<OAuthToken> GitHubAuthenticationService::accessToken(
    const QString& code, const QString& state, const std::optional<QString>& codeVerifier) const
{
    const auto client = OAuthClient::gitHub();
    // Returns before any request is made, since the exchange cannot be built without the client's
    // id and secret.
    if (!client)
        return RestServiceError::of(RestServiceError::Kind::authorizationLoadingError);
    QList<std::pair<QString, QString>> parameters { { "client_id", client->id },
        { "client_secret", client->secret.reveal() }, { "code", code }, { "state", state } };
    // Sent only for a sign-in that began with a PKCE challenge; otherwise the parameter is left
    // out altogether, not sent empty.
    if (codeVerifier)
        parameters.append({ "code_verifier", *codeVerifier });
    const ApiRequest request { HttpMethod::POST, QStringLiteral("/login/oauth/access_token"), std::move(parameters),
        std::nullopt };
    return decodeObject<OAuthToken>(
        requestJsonObject(request),
        [](const QJsonObject& object) -> std::optional<OAuthToken> {
            const QJsonValue token = object.value(QLatin1String("access_token"));
            if (!token.isString())
                return std::nullopt;
            // Refresh token and expiry are left empty whatever the answer holds, so callers must
            // cope with a token of unknown lifetime.
            return OAuthToken { Secret(token.toString()), std::nullopt, std::nullopt };
        },
        QStringLiteral("OAuthToken"));
}

} // namespace krel
