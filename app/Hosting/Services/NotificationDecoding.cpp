/*
 * Decodes one notification in the layout GitHub and Gitea share. readFields checks and copies the
 * plain fields and hands back the subject's API address; decodeNotification then derives the web
 * address and target id from it. What differs between services is asked of the dialect. A
 * notification is either complete or dropped with one warning, except that the accounts are left
 * for others to fill.
 */
#include "Hosting/Services/NotificationDecoding.h"

#include "Hosting/Services/JsonRead.h"
#include "platform/Log.h"

namespace krel {

namespace {

// The reading order fixes which field the first failure is; the message is the same for all.
std::optional<RemoteServiceNotification> readFields(
    const QJsonValue& element, const NotificationDialect& dialect, QString& apiAddress)
{
    using namespace JsonRead;
    if (!element.isObject())
        return std::nullopt;
    RemoteServiceNotification notification;
    const auto id = dialect.id(at(element, { "id" }));
    const QJsonValue subject = at(element, { "subject" });
    const QJsonValue unread = at(element, { "unread" });
    const auto title = string(element, { "subject", "title" });
    const auto updated = string(element, { "updated_at" });
    // The dialect's date reader is called only with an actual string; a missing "updated_at" ends
    // as a missing date.
    const auto date = updated ? dialect.date(*updated) : std::nullopt;
    const auto subjectUrl = string(element, { "subject", "url" });
    const auto type = string(element, { "subject", "type" });
    // Stays empty for a subject type other than the three below, which drops the notification
    // instead of filing it under the struct's default, issue.
    std::optional<GitServiceNotificationTargetType> targetType;
    if (type && *type == QLatin1String("Issue"))
        targetType = GitServiceNotificationTargetType::issue;
    else if (type && *type == dialect.pullRequestType)
        targetType = GitServiceNotificationTargetType::pullRequest;
    else if (type && *type == QLatin1String("Commit"))
        targetType = GitServiceNotificationTargetType::commit;
    const auto fullName = string(element, { "repository", "full_name" });
    const auto avatar = url(element, { "repository", "owner", "avatar_url" });
    // Every field is required, the owner's picture included, although repositories decode without
    // one. An "unread" of false is fine: the test is on its type, not its value.
    if (!id || !subject.isObject() || !unread.isBool() || !title || !date || !subjectUrl || !targetType || !fullName
        || !avatar)
        return std::nullopt;
    notification.id = *id;
    notification.title = *title;
    notification.date = *date;
    notification.unread = unread.toBool();
    notification.repositoryFullName = *fullName;
    notification.repositoryAvatarUrl = *avatar;
    notification.targetType = *targetType;
    // Written only on success, so the caller may use it only when a notification came back.
    apiAddress = *subjectUrl;
    return notification;
}

} // namespace

std::optional<RemoteServiceNotification> decodeNotification(
    const QJsonValue& element, const NotificationDialect& dialect)
{
    QString apiAddress;
    auto notification = readFields(element, dialect, apiAddress);
    if (!notification) {
        logWarning(QStringLiteral("Cannot parse RemoteServiceNotification"));
        return std::nullopt;
    }
    const QString webAddress = dialect.webAddress(apiAddress);
    // Both choices are named strings that outlive the reference, so nothing is copied or left
    // dangling.
    const QString& idSource = dialect.targetIdFromApiAddress ? apiAddress : webAddress;
    const qsizetype slash = idSource.lastIndexOf(u'/');
    if (slash < 0) {
        logWarning("Cannot parse targetId in '" + webAddress + u'\'');
        return std::nullopt;
    }
    // Checked after the id, so an address without any slash is reported as an id failure. Blanks
    // are accepted and become "%20".
    const auto target = JsonRead::url(webAddress);
    if (!target) {
        logWarning(QStringLiteral("Cannot parse url in RemoteServiceNotification"));
        return std::nullopt;
    }
    // The id is what follows the last slash: "host/o/r/pull/7" gives "7", and a commit address
    // gives its hash.
    notification->targetId = idSource.mid(slash + 1);
    notification->targetUrl = *target;
    return notification;
}

} // namespace krel
