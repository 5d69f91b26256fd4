#pragma once

#include "platform/Secret.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace krel {

// The service-independent values every hosting service fills.

struct User {
    QString username;
    std::optional<QString> displayName;
    std::optional<QUrl> avatarUrl;
    std::optional<QUrl> profileUrl;
    friend bool operator==(const User&, const User&) = default;
};

struct GitServiceRepository {
    QString name;
    QString owner;
    std::optional<QUrl> ownerAvatarUrl;
    QUrl gitHttpsUrl;
    QString gitSshUrl; // often scp-like ("git@host:owner/name.git"), which is no URL
    friend bool operator==(const GitServiceRepository&, const GitServiceRepository&) = default;
};

enum class GitServiceNotificationTargetType { commit, issue, pullRequest };

struct RemoteServiceNotification {
    QString id;
    QString title;
    QDateTime date;
    bool unread = false;
    QString repositoryFullName;
    QUrl repositoryAvatarUrl;
    GitServiceNotificationTargetType targetType = GitServiceNotificationTargetType::issue;
    QString targetId;
    QUrl targetUrl;
    // The polled accounts whose inbox holds it, by the names the list shows them under.
    QStringList accounts;
};

// The first page of a notification listing and the time the server answered, when it said.
struct NotificationPage {
    QList<RemoteServiceNotification> items;
    std::optional<QDateTime> serverDate;
};

// An OAuth access token; the expiry is a UTC instant.
struct OAuthToken {
    Secret token;
    std::optional<Secret> refreshToken;
    std::optional<QDateTime> expirationTimeUtc;
};

} // namespace krel
