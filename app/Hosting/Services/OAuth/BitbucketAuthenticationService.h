#pragma once

#include "Hosting/Rest/RestServiceBase.h"
#include "Hosting/Services/HostingModels.h"

namespace krel {

// Bitbucket's token endpoint: the code of the web sign-in and the refresh token for new access
// tokens. Its connection carries the OAuth client as basic credentials.
class BitbucketAuthenticationService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;
    RestResult<OAuthToken> accessToken(const QString& code) const;
    RestResult<OAuthToken> refreshToken(const Secret& refreshToken) const;

    // The callback address registered for the application's OAuth client.
    static QString redirectUri();

private:
    RestResult<OAuthToken> requestToken(QList<std::pair<QString, QString>> parameters) const;
};

} // namespace krel
