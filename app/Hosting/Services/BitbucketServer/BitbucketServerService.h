#pragma once

#include "Hosting/Services/GitRestService.h"

namespace krel {

// A self-hosted Bitbucket Server, through "/rest/api/1.0". The signed-in user's name comes from
// the header of the application-properties answer; listings page by start offsets.
class BitbucketServerService : public GitRestService {
public:
    using GitRestService::GitRestService;

    RestResult<User> user() const override;
    std::shared_ptr<Paged<GitServiceRepository>> userRepositories() const override;
    // The same listing: the server has no stars.
    std::shared_ptr<Paged<GitServiceRepository>> starredRepositories() const override;
    RestServiceError parseServiceError(const QJsonValue& document) const override;

    static std::optional<User> decodeUser(const QJsonObject& object, const QUrl& serverUrl);
    static std::optional<GitServiceRepository> decodeRepository(const QJsonValue& element, const QUrl& serverUrl);
    // The user's slug from the header value: percent-decoded, "@" as "_".
    static std::optional<QString> userSlug(const QString& headerValue);
};

} // namespace krel
