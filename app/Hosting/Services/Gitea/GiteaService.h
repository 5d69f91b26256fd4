/*
 * Declares the Gitea client, which offers repositories and notifications and adds no state of its
 * own to the inherited connection.
 */
#pragma once

#include "Hosting/Services/GitRestService.h"

namespace krel {

// A Gitea server, through "/api/v1".
class GiteaService : public GitRestService, public NotificationGitService {
public:
    using GitRestService::GitRestService;

    RestResult<User> user() const override;
    std::shared_ptr<Paged<GitServiceRepository>> userRepositories() const override;
    std::shared_ptr<Paged<GitServiceRepository>> starredRepositories() const override;
    // Every page asks for the same list.
    std::shared_ptr<Paged<RemoteServiceNotification>> notifications() const override;
    RestResult<NotificationPage> firstNotificationPage() const override;
    RestServiceError parseServiceError(const QJsonValue& document) const override;

    // `serverUrl` is the root to which the login is appended for the profile link, so it must be
    // the web address of the server, without the API path.
    static std::optional<User> decodeUser(const QJsonObject& object, const QUrl& serverUrl);
    static std::optional<GitServiceRepository> decodeRepository(const QJsonValue& element);
    static std::optional<RemoteServiceNotification> decodeNotification(const QJsonValue& element);
};

} // namespace krel
