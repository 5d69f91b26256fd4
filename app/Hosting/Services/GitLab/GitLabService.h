#pragma once

#include "Hosting/Services/GitRestService.h"

namespace krel {

// GitLab and GitLab Server, through "/api/v4". No notifications.
class GitLabService : public GitRestService {
public:
    GitLabService(std::shared_ptr<RestServiceConnection> connection, bool gitLabServer)
        : GitRestService(std::move(connection))
        , gitLabServer_(gitLabServer)
    {
    }

    RestResult<User> user() const override;
    std::shared_ptr<Paged<GitServiceRepository>> userRepositories() const override;
    std::shared_ptr<Paged<GitServiceRepository>> starredRepositories() const override;
    // A token without a needed scope becomes insufficientScope with the scopes to grant.
    RestServiceError parseServiceError(const QJsonValue& document) const override;

    static std::optional<User> decodeUser(const QJsonObject& object);
    static std::optional<GitServiceRepository> decodeRepository(const QJsonValue& element);

private:
    std::shared_ptr<Paged<GitServiceRepository>> projects(std::pair<QString, QString> filter) const;
    bool gitLabServer_;
};

} // namespace krel
