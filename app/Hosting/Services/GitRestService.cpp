/*
 * Fetches one notification listing and pairs its items with the time in the server's "Date"
 * header. A failed request or decode is returned as an error, while a missing or unreadable date
 * only leaves serverDate empty.
 */
#include "Hosting/Services/GitRestService.h"

#include <QLocale>

namespace krel {

RestResult<NotificationPage> GitRestService::notificationPage(
    const QString& slug, std::optional<RemoteServiceNotification> (*parse)(const QJsonValue&)) const
{
    const auto response = requestJsonObject(ApiRequest { HttpMethod::GET, slug, { { "all", "true" } }, {} });
    auto page = decodeArray<RemoteServiceNotification>(response, parse);
    // Has to precede response.value() below, which relies on a failed request having returned
    // here.
    if (!page.ok())
        return page.error();
    NotificationPage result { std::move(page.value().items), std::nullopt };
    if (const auto date = response.value().headers.value("Date")) {
        QDateTime serverDate = QDateTime::fromString(*date, Qt::RFC2822Date).toUTC();
        if (!serverDate.isValid()) { // HTTP's own form names the zone "GMT"
            // The C locale keeps the English day and month names readable under any system
            // language. The quoted 'GMT' is matched as mere text, so setTimeSpec then labels the
            // clock time as UTC without shifting it.
            serverDate = QLocale::c().toDateTime(date->trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
            serverDate.setTimeSpec(Qt::UTC);
        }
        if (serverDate.isValid())
            result.serverDate = serverDate;
    }
    return result;
}

} // namespace krel
