#pragma once

#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"

namespace krel {

// HTTP basic credentials: the user name (or, for subclasses, another login) and the secret.
// Without a login the request goes out unauthenticated.
class BasicAuthentication : public PrivateAccessTokenAuthentication {
public:
    using PrivateAccessTokenAuthentication::PrivateAccessTokenAuthentication;

protected:
    virtual std::optional<QString> login() const { return username(); }
    void applyAuthorization(QNetworkRequest& request, const Secret& secret) const override
    {
        if (const auto name = login())
            request.setRawHeader("Authorization", "Basic " + (*name + u':' + secret.reveal()).toUtf8().toBase64());
    }
};

// Bitbucket's API tokens sign in with the account's e-mail address.
class BitbucketBasicAuthentication : public BasicAuthentication {
public:
    BitbucketBasicAuthentication(QString email, std::optional<QUrl> serverUrl, std::optional<QString> username,
        std::optional<Secret> accessToken = std::nullopt)
        : BasicAuthentication(std::move(serverUrl), std::move(username), std::move(accessToken))
        , email_(std::move(email))
    {
    }
    const QString& email() const { return email_; }

protected:
    std::optional<QString> login() const override { return email_; }

private:
    QString email_;
};

} // namespace krel
