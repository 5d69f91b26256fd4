#pragma once

#include "Hosting/Services/GitRestService.h"

namespace krel {

// Bitbucket cloud, version 2.0 of its interface. Repositories are collected from every
// workspace of the user and sorted by name.
class BitbucketService : public GitRestService {
public:
    using GitRestService::GitRestService;

    RestResult<User> user() const override;
    // One page holding the complete, sorted list.
    std::shared_ptr<Paged<GitServiceRepository>> userRepositories() const override;
    // The same listing: Bitbucket has no stars here.
    std::shared_ptr<Paged<GitServiceRepository>> starredRepositories() const override;
    RestServiceError parseServiceError(const QJsonValue& document) const override;

    RestResult<QList<GitServiceRepository>> allRepositories(const RestCancellation* cancel = nullptr) const;

    static std::optional<User> decodeUser(const QJsonObject& object);
    static std::optional<GitServiceRepository> decodeRepository(const QJsonValue& element);

private:
    RestResult<QStringList> workspaceSlugs() const;
    std::optional<ApiRequest> requestFor(const QString& nextUrl) const;
};

} // namespace krel
