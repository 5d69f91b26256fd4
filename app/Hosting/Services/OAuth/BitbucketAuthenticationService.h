#pragma once

#include "Hosting/Rest/RestServiceBase.h"
#include "Hosting/Services/HostingModels.h"

namespace krel {

// Bitbucket's token endpoint: the code of the web sign-in and the refresh token for new access
// tokens. Its connection carries the OAuth client as basic credentials.
class BitbucketAuthenticationService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;

    // The loopback callback registered for the application's OAuth client: Bitbucket matches it
    // exactly, port included.
    static constexpr quint16 callbackPort = 47815;
    static QString redirectUri(quint16 port = callbackPort);

    // `callback`: the redirect address the authorisation page was given.
    RestResult<OAuthToken> accessToken(const QString& code, const QString& callback = redirectUri()) const;
    RestResult<OAuthToken> refreshToken(const Secret& refreshToken) const;

private:
    RestResult<OAuthToken> requestToken(QList<std::pair<QString, QString>> parameters) const;
};

} // namespace krel
