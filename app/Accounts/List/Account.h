#pragma once

#include "Git/Remotes/RemoteType.h"
#include "Hosting/Rest/RestServiceConnection.h"
#include "Hosting/Services/GitRestService.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>

namespace krel {

enum class RestServiceAuthenticationType { accessToken, oAuth };

// One signed-in hosting account with its ready connection and service client. Its file form
// holds no secret: the authentication keeps those in the keychain. Only the two notification
// fields, the token's refusal and the profile last read change after creation; they are guarded
// by the account's own lock.
class Account {
public:
    // Null when `serverUrl` has no host.
    static std::shared_ptr<Account> create(RemoteType serviceType, RestServiceAuthenticationType authenticationType,
                                           const QUrl& serverUrl, std::optional<QString> email, QString username,
                                           std::optional<QUrl> avatarUrl, bool enableNotifications = false,
                                           std::optional<QDateTime> notificationsUpdatedAt = std::nullopt);
    // One entry of the account file; null for an entry that forms no account. An entry of a kind
    // with notifications but without its own switch takes `legacyNotifications`.
    static std::shared_ptr<Account> fromJson(const QJsonValue& json, bool legacyNotifications = false);
    QJsonObject toJson() const;

    RemoteType serviceType() const { return serviceType_; }
    RestServiceAuthenticationType authenticationType() const { return authenticationType_; }
    const QUrl& serverUrl() const { return serverUrl_; }
    const std::optional<QString>& email() const { return email_; }
    const QString& username() const { return username_; }
    const std::optional<QUrl>& avatarUrl() const { return avatarUrl_; }
    const QString& host() const { return host_; }
    const std::shared_ptr<RestServiceConnection>& connection() const { return connection_; }
    const std::shared_ptr<GitRestService>& service() const { return service_; }
    // The client's notification listing, when the service has one.
    const NotificationGitService* notificationService() const;

    bool enableNotifications() const;
    void setEnableNotifications(bool enable);
    std::optional<QDateTime> notificationsUpdatedAt() const;
    void setNotificationsUpdatedAt(const std::optional<QDateTime>& date);

    // The server turned the token down for git; a renewed token makes a new account.
    bool tokenRefused() const;
    void setTokenRefused();

    // The profile the service last reported this session, kept for when it cannot be asked.
    std::optional<User> lastProfile() const;
    void setLastProfile(const User& profile);

    // Only these kinds keep their notification switch in the file.
    static bool hasNotifications(RemoteType type);
    // Same service, server and exact user name.
    bool sameAs(const Account& other) const;

private:
    Account() = default;

    RemoteType serviceType_ = RemoteType::Unknown;
    RestServiceAuthenticationType authenticationType_ = RestServiceAuthenticationType::accessToken;
    QUrl serverUrl_;
    std::optional<QString> email_;
    QString username_;
    std::optional<QUrl> avatarUrl_;
    QString host_;
    std::shared_ptr<RestServiceConnection> connection_;
    std::shared_ptr<GitRestService> service_;

    mutable std::mutex lock_;
    bool enableNotifications_ = false;
    std::optional<QDateTime> notificationsUpdatedAt_;
    bool tokenRefused_ = false;
    std::optional<User> lastProfile_;
};

using AccountPtr = std::shared_ptr<Account>;

} // namespace krel
