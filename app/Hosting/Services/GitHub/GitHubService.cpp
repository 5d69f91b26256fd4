/*
 * Turns GitHub's REST answers into the service-independent models. The public calls choose an API
 * path, run it through path() for Enterprise, and hand it with a static decoder to the request and
 * paging helpers of GitRestService. A decoder gives nullopt when a required field is missing or
 * has the wrong type. Notifications pass through the decodeNotification that Gitea shares, steered
 * by a dialect holding GitHub's id, date and address rules.
 */
#include "Hosting/Services/GitHub/GitHubService.h"

#include "Hosting/Services/JsonRead.h"
#include "Hosting/Services/NotificationDecoding.h"

namespace krel {

using namespace JsonRead;

std::optional<User> GitHubService::decodeUser(const QJsonObject& object)
{
    // A user without a picture has no "avatar_url" on some servers.
    const auto login = string(object, { "login" });
    if (!login)
        return std::nullopt;
    // Only the login is required: name, picture and profile stay nullopt when missing or
    // unreadable, and the user still decodes.
    return User { *login, string(object, { "name" }), url(object, { "avatar_url" }), url(object, { "html_url" }) };
}

std::optional<GitServiceRepository> GitHubService::decodeRepository(const QJsonValue& element)
{
    const auto name = string(element, { "name" });
    const auto ssh = cloneAddress(element, { "ssh_url" });
    const auto https = url(element, { "clone_url" });
    const auto owner = string(element, { "owner", "login" });
    // The owner's picture is not tested here, so a repository without one still decodes, with
    // ownerAvatarUrl empty.
    if (!name || !ssh || !https || !owner)
        return std::nullopt;
    return GitServiceRepository { *name, *owner, url(element, { "owner", "avatar_url" }), *https, *ssh };
}

std::optional<RemoteServiceNotification> GitHubService::decodeNotification(const QJsonValue& element)
{
    // Built on the first call and shared by all later ones, so the lambdas must not depend on a
    // particular service or element.
    static const NotificationDialect dialect {
        [](const QJsonValue& id) { return id.isString() ? std::optional<QString>(id.toString()) : std::nullopt; },
        [](const QString& text) -> std::optional<QDateTime> {
            // Whole seconds and a literal "Z", nothing else.
            if (text.size() != 20 || text[10] != u'T' || text[19] != u'Z')
                return std::nullopt;
            // In "2024-05-01T10:20:30Z", left(10) is the date and mid(11, 8) the time. A day such
            // as "2024-02-30" passes the shape test above but gives an invalid date and is refused
            // below.
            const QDateTime date(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")), Qt::UTC);
            return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
        },
        QStringLiteral("PullRequest"),
        [](const QString& address) {
            // "://api.host/repos/o/r/pulls/7" becomes "://host/o/r/pull/7", and on Enterprise
            // "host/api/v3/repos/o/r/commits/abc" becomes "host/o/r/commit/abc". Issue addresses
            // need only the host and "/repos/" steps.
            return QString(address)
                .replace(QLatin1String("://api."), QLatin1String("://"))
                .replace(QLatin1String("/api/v3/"), QLatin1String("/"))
                .replace(QLatin1String("/repos/"), QLatin1String("/"))
                .replace(QLatin1String("/commits/"), QLatin1String("/commit/"))
                .replace(QLatin1String("/pulls/"), QLatin1String("/pull/"));
        },
        false
    };
    return krel::decodeNotification(element, dialect);
}

RestResult<User> GitHubService::user() const
{
    return getObject<User>(path("/user"), &decodeUser, QStringLiteral("User"));
}

std::shared_ptr<Paged<GitServiceRepository>> GitHubService::userRepositories() const
{
    return repositoryPages(path("/user/repos"), QStringLiteral("per_page"), &decodeRepository);
}

std::shared_ptr<Paged<GitServiceRepository>> GitHubService::starredRepositories() const
{
    return repositoryPages(path("/user/starred"), QStringLiteral("per_page"), &decodeRepository);
}

std::shared_ptr<Paged<RemoteServiceNotification>> GitHubService::notifications() const
{
    const QString slug = path("/notifications");
    return numberedPages<RemoteServiceNotification>(
        [slug](int, int) {
            return ApiRequest { HttpMethod::GET, slug, { { "all", "true" } }, {} };
        },
        &decodeNotification);
}

RestResult<NotificationPage> GitHubService::firstNotificationPage() const
{
    return notificationPage(path("/notifications"), &decodeNotification);
}

RestServiceError GitHubService::parseServiceError(const QJsonValue& document) const
{
    return messageError(document, QStringLiteral("GitHub error: "));
}

} // namespace krel
