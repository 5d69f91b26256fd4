/*
 * Turns the answers of a Gitea server into the shared models. Repositories are decoded by
 * GitHubService and notifications by the common decodeNotification, so what is Gitea's own lies in
 * the dialect, the user layout and the query names. User decoding also needs the server's address,
 * because the profile link is built from it.
 */
#include "Hosting/Services/Gitea/GiteaService.h"

#include "Hosting/Services/GitHub/GitHubService.h"
#include "Hosting/Services/JsonRead.h"
#include "Hosting/Services/NotificationDecoding.h"
#include "platform/UrlPath.h"

namespace krel {

using namespace JsonRead;

namespace {

// "yyyy-MM-ddTHH:mm:ss" and a zone: "Z", "+hh:mm" or "+hhmm".
std::optional<QDateTime> giteaDate(const QString& text)
{
    // Twenty characters are the shortest form, with "Z" as the zone; the test also keeps the fixed
    // positions read below within the text.
    if (text.size() < 20 || text[10] != u'T')
        return std::nullopt;
    // Holds the written clock time labelled as UTC for now; the zone is taken into account only at
    // the end.
    const QDateTime local(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
        QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")), Qt::UTC);
    QString zone = text.mid(19);
    if (!local.isValid())
        return std::nullopt;
    if (zone == u"Z")
        return local;
    // Brings "+02:00" and "+0200" to the same five characters, so that the fixed positions below
    // suit both.
    zone.remove(u':');
    if (zone.size() != 5 || (zone[0] != u'+' && zone[0] != u'-'))
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = zone.mid(1, 2).toInt(&hoursOk);
    const int minutes = zone.mid(3, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk)
        return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives -19800 seconds, not -5 hours plus
    // 30 minutes.
    const int offset = (hours * 3600 + minutes * 60) * (zone[0] == u'-' ? -1 : 1);
    // UTC is local time minus the offset: 10:20:30 with "+02:00" has offset 7200 and becomes
    // 08:20:30.
    return local.addSecs(-offset);
}

} // namespace

std::optional<User> GiteaService::decodeUser(const QJsonObject& object, const QUrl& serverUrl)
{
    // A user without a picture has no "avatar_url" on some servers.
    const auto login = string(object, { "login" });
    if (!login)
        return std::nullopt;
    // A "full_name" that is missing or no string is replaced by the login, so displayName is
    // always set here, unlike with GitHub.
    return User { *login, string(object, { "full_name" }).value_or(*login), url(object, { "avatar_url" }),
        appendingPath(serverUrl, *login) };
}

std::optional<GitServiceRepository> GiteaService::decodeRepository(const QJsonValue& element)
{
    // Gitea answers in GitHub's repository layout.
    return GitHubService::decodeRepository(element);
}

std::optional<RemoteServiceNotification> GiteaService::decodeNotification(const QJsonValue& element)
{
    // Ids arrive as JSON numbers and are kept as text: 42 becomes "42". A string id or a
    // fractional number drops the notification.
    static const NotificationDialect dialect { [](const QJsonValue& id) -> std::optional<QString> {
                                                  const auto number = integer(id);
                                                  return number ? std::optional<QString>(QString::number(*number))
                                                                : std::nullopt;
                                              },
        &giteaDate, QStringLiteral("Pull"),
        [](const QString& address) { return QString(address).remove(QLatin1String("/api/v1/repos")); }, true };
    return krel::decodeNotification(element, dialect);
}

RestResult<User> GiteaService::user() const
{
    const QUrl serverUrl = connection().serverUrl();
    // A lambda stands in for &decodeUser because the decoder takes a second argument; it holds its
    // own copy of the server address.
    return getObject<User>(
        QStringLiteral("/api/v1/user"),
        [serverUrl](const QJsonObject& object) { return decodeUser(object, serverUrl); }, QStringLiteral("User"));
}

std::shared_ptr<Paged<GitServiceRepository>> GiteaService::userRepositories() const
{
    // The page size is sent as "limit" here, where GitHub uses "per_page"; the page number key is
    // the same.
    return repositoryPages(QStringLiteral("/api/v1/user/repos"), QStringLiteral("limit"), &decodeRepository);
}

std::shared_ptr<Paged<GitServiceRepository>> GiteaService::starredRepositories() const
{
    return repositoryPages(QStringLiteral("/api/v1/user/starred"), QStringLiteral("limit"), &decodeRepository);
}

std::shared_ptr<Paged<RemoteServiceNotification>> GiteaService::notifications() const
{
    return numberedPages<RemoteServiceNotification>(
        [](int, int) {
            return ApiRequest { HttpMethod::GET, QStringLiteral("/api/v1/notifications"), { { "all", "true" } }, {} };
        },
        &decodeNotification);
}

RestResult<NotificationPage> GiteaService::firstNotificationPage() const
{
    return notificationPage(QStringLiteral("/api/v1/notifications"), &decodeNotification);
}

RestServiceError GiteaService::parseServiceError(const QJsonValue& document) const
{
    return messageError(document, QStringLiteral("Gitea error: "));
}

} // namespace krel
