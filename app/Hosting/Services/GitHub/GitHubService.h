/*
 * Declares the GitHub client, which serves both the repository interface and the notification one.
 * The Enterprise flag, fixed at construction, decides the prefix of the request paths.
 */
#pragma once

#include "Hosting/Services/GitRestService.h"

namespace krel {

// GitHub and GitHub Enterprise Server (whose paths start with "/api/v3").
class GitHubService : public GitRestService, public NotificationGitService {
public:
    GitHubService(std::shared_ptr<RestServiceConnection> connection, bool gitHubEnterprise)
        : GitRestService(std::move(connection))
        , gitHubEnterprise_(gitHubEnterprise)
    {
    }

    RestResult<User> user() const override;
    std::shared_ptr<Paged<GitServiceRepository>> userRepositories() const override;
    std::shared_ptr<Paged<GitServiceRepository>> starredRepositories() const override;
    // Every page asks for the same first page of the server's list.
    std::shared_ptr<Paged<RemoteServiceNotification>> notifications() const override;
    RestResult<NotificationPage> firstNotificationPage() const override;
    RestServiceError parseServiceError(const QJsonValue& document) const override;

    static std::optional<User> decodeUser(const QJsonObject& object);
    // Static, so it fits the plain function pointer repositoryPages takes. GiteaService calls it
    // too: a change to the required fields reaches both services.
    static std::optional<GitServiceRepository> decodeRepository(const QJsonValue& element);
    static std::optional<RemoteServiceNotification> decodeNotification(const QJsonValue& element);

private:
    // On Enterprise "/user" becomes "/api/v3/user". Pass a path that starts with a slash and does
    // not carry the prefix yet.
    QString path(const QString& path) const { return gitHubEnterprise_ ? "/api/v3" + path : path; }
    bool gitHubEnterprise_;
};

} // namespace krel
