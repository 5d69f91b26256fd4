#pragma once

#include "Hosting/Rest/RestServiceBase.h"
#include "Hosting/Services/HostingModels.h"

namespace krel {

// Exchanges the code of GitHub's web sign-in for an access token, on GitHub's web host.
class GitHubAuthenticationService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;
    // Fails with authorizationLoadingError while the OAuth client is not configured.
    // `codeVerifier`: the PKCE secret whose challenge the authorisation page was given.
    RestResult<OAuthToken> accessToken(const QString& code, const QString& state,
        const std::optional<QString>& codeVerifier = std::nullopt) const;
};

} // namespace krel
