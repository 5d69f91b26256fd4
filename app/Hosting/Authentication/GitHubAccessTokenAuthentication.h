#pragma once

#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"

namespace krel {

// GitHub's "Authorization: token …", for personal access tokens and OAuth tokens alike (both
// are stored under the same key).
class GitHubAccessTokenAuthentication : public PrivateAccessTokenAuthentication {
public:
    using PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication;

protected:
    void applyAuthorization(QNetworkRequest& request, const Secret& secret) const override
    {
        request.setRawHeader("Authorization", "token " + secret.reveal().toUtf8());
    }
};

using GitHubOAuthAuthentication = GitHubAccessTokenAuthentication;

} // namespace krel
