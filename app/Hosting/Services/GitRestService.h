#pragma once

#include "Hosting/Rest/RestServiceBase.h"
#include "Hosting/Services/HostingModels.h"
#include "Hosting/Services/Paged.h"

#include <memory>

namespace krel {

// What every hosting service answers: the signed-in user, the repositories the user can reach
// and those the user starred. Calls block: run them on a worker.
class GitRestService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;
    virtual RestResult<User> user() const = 0;
    virtual std::shared_ptr<Paged<GitServiceRepository>> userRepositories() const = 0;
    virtual std::shared_ptr<Paged<GitServiceRepository>> starredRepositories() const = 0;

protected:
    // Numbered pages of 30 from page 1; `request` makes the call for a page number and size.
    template <class T>
    std::shared_ptr<Paged<T>> numberedPages(
        std::function<ApiRequest(int page, int pageSize)> request, std::optional<T> (*parse)(const QJsonValue&)) const
    {
        auto service = shared_from_this();
        return std::make_shared<Paginator<T>>(
            1, 30, [service, request, parse](int page, int pageSize, const RestCancellation* cancel) {
                return decodeArray<T>(service->requestJsonObject(request(page, pageSize), cancel), parse);
            });
    }

    // Repositories on numbered pages, with the service's name for the page size.
    std::shared_ptr<Paged<GitServiceRepository>> repositoryPages(const QString& slug, const QString& pageSizeKey,
        std::optional<GitServiceRepository> (*parse)(const QJsonValue&)) const
    {
        return numberedPages<GitServiceRepository>(
            [slug, pageSizeKey](int page, int pageSize) {
                return ApiRequest { HttpMethod::GET, slug,
                    { { "page", QString::number(page) }, { pageSizeKey, QString::number(pageSize) } }, {} };
            },
            parse);
    }

    // One GET of a notification listing with "all" = "true", with the server's clock.
    RestResult<NotificationPage> notificationPage(
        const QString& slug, std::optional<RemoteServiceNotification> (*parse)(const QJsonValue&)) const;

    // An error document's string "message" with the service's prefix, else the document itself.
    static RestServiceError messageError(const QJsonValue& document, const QString& prefix)
    {
        const QJsonValue message = document.toObject().value(QLatin1String("message"));
        if (document.isObject() && message.isString())
            return RestServiceError::remoteServiceError(prefix + message.toString());
        return RestServiceError::remoteServiceJsonError(document);
    }
};

// Services with notifications (GitHub, Gitea).
class NotificationGitService {
public:
    virtual ~NotificationGitService() = default;
    virtual std::shared_ptr<Paged<RemoteServiceNotification>> notifications() const = 0;
    // The first page alone, with the server's "Date": items are stamped by the server's clock.
    virtual RestResult<NotificationPage> firstNotificationPage() const = 0;
};

} // namespace krel
