/*
 * Sends the secret as the bare header value, with no scheme word before it; the base class loads
 * it and calls this override from authorize().
 */
#pragma once

#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"

namespace krel {

// GitLab's "Private-Token" header.
class GitLabPrivateAccessTokenAuthentication : public PrivateAccessTokenAuthentication {
public:
    using PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication;

protected:
    void applyAuthorization(QNetworkRequest& request, const Secret& secret) const override
    {
        request.setRawHeader("Private-Token", secret.reveal().toUtf8());
    }
};

} // namespace krel
