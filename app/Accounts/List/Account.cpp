/*
 * Builds accounts, turns them into JSON and back, and guards the state that changes while they are
 * in use. fromJson checks the stored values and hands them to create, which picks the API root,
 * the authentication and the service for the kind and joins them through one connection. The kind,
 * server URL and user name are set there before anyone else has the pointer, and no method here
 * changes them, so they are read without locking. The notification settings, the refused token and
 * the last profile change later and are reached through lock_.
 */
#include "Accounts/List/Account.h"

#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Authentication/BitbucketOAuthAuthentication.h"
#include "Hosting/Authentication/GitHubAccessTokenAuthentication.h"
#include "Hosting/Authentication/GitLabPrivateAccessTokenAuthentication.h"
#include "Hosting/Services/Bitbucket/BitbucketService.h"
#include "Hosting/Services/BitbucketServer/BitbucketServerService.h"
#include "Hosting/Services/GitHub/GitHubService.h"
#include "Hosting/Services/GitLab/GitLabService.h"
#include "Hosting/Services/Gitea/GiteaService.h"
#include "platform/Consts.h"

#include <array>

namespace krel {

namespace {

// Used in both directions, for reading and writing “serviceType”. Changing a text makes fromJson
// reject the accounts stored under the former one.
const std::array<std::pair<RemoteType, const char*>, 7> serviceNames{{
    {RemoteType::Bitbucket, "Bitbucket"},
    {RemoteType::BitbucketServer, "BitbucketServer"},
    {RemoteType::Gitea, "Gitea"},
    {RemoteType::GitHub, "GitHub"},
    {RemoteType::GitHubEnterprise, "GitHubEnterprise"},
    {RemoteType::GitLab, "GitLab"},
    {RemoteType::GitLabServer, "GitLabServer"},
}};

// The match is exact, case included: “github” names no service.
std::optional<RemoteType> serviceTypeNamed(const QString& name)
{
    for (const auto& [type, text] : serviceNames)
        if (name == QLatin1String(text))
            return type;
    return std::nullopt;
}

QString serviceTypeName(RemoteType type)
{
    for (const auto& [candidate, text] : serviceNames)
        if (candidate == type)
            return QString::fromLatin1(text);
    return {};
}

// Anything but a non-empty, strictly valid URL in a string becomes nullopt. For the server URL
// that makes fromJson give up the entry; for the avatar it only means an account without one.
std::optional<QUrl> urlOf(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// The one combination whose e-mail address is read from and written to the JSON.
bool isBitbucketBasic(RemoteType type, RestServiceAuthenticationType authentication)
{
    return type == RemoteType::Bitbucket && authentication == RestServiceAuthenticationType::accessToken;
}

} // namespace

// Decides whether toJson writes the notification settings, and whether fromJson may switch them on
// for an entry that doesn't say.
bool Account::hasNotifications(RemoteType type)
{
    return type == RemoteType::Gitea || type == RemoteType::GitHub || type == RemoteType::GitHubEnterprise;
}

std::shared_ptr<Account> Account::create(RemoteType serviceType, RestServiceAuthenticationType authenticationType,
                                         const QUrl& serverUrl, std::optional<QString> email, QString username,
                                         std::optional<QUrl> avatarUrl, bool enableNotifications,
                                         std::optional<QDateTime> notificationsUpdatedAt)
{
    // Callers have to expect null. A text such as “github.com” without a scheme parses as a path,
    // has no host and is refused here.
    if (serverUrl.host().isEmpty())
        return nullptr;
    std::shared_ptr<Account> account(new Account);
    account->serviceType_ = serviceType;
    account->authenticationType_ = authenticationType;
    account->serverUrl_ = serverUrl;
    account->email_ = std::move(email);
    account->username_ = std::move(username);
    account->avatarUrl_ = std::move(avatarUrl);
    account->host_ = serverUrl.host();
    account->enableNotifications_ = enableNotifications;
    account->notificationsUpdatedAt_ = std::move(notificationsUpdatedAt);

    // Refers to the stored name, because the `username` parameter has been moved from.
    const QString& name = account->username_;
    auto connect = [&](const QUrl& root, std::shared_ptr<RestServiceAuthentication> authentication) {
        account->connection_ = std::make_shared<RestServiceConnection>(root, std::move(authentication));
    };
    // The hosted services get a fixed API root and the self-hosted ones their own server URL. The
    // authentication is given the account's server URL and user name in either case, so for GitHub
    // the connection's root and the authentication's URL come from different places.
    switch (serviceType) {
    case RemoteType::Bitbucket:
        // Only Bitbucket looks at the authentication type here. OAuth comes first, even if an
        // e-mail address is present; otherwise the address decides between the two basic forms.
        if (authenticationType == RestServiceAuthenticationType::oAuth)
            connect(Consts::bitbucketApi(), std::make_shared<BitbucketOAuthAuthentication>(serverUrl, name));
        else if (account->email_)
            connect(Consts::bitbucketApi(), std::make_shared<BitbucketBasicAuthentication>(*account->email_, serverUrl, name));
        else
            connect(Consts::bitbucketApi(), std::make_shared<BasicAuthentication>(serverUrl, name));
        // Each service takes the connection that the lambda has just stored, so connect has to run
        // first.
        account->service_ = std::make_shared<BitbucketService>(account->connection_);
        break;
    case RemoteType::BitbucketServer:
        connect(serverUrl, std::make_shared<PrivateAccessTokenAuthentication>(serverUrl, name));
        account->service_ = std::make_shared<BitbucketServerService>(account->connection_);
        break;
    case RemoteType::Gitea:
        connect(serverUrl, std::make_shared<PrivateAccessTokenAuthentication>(serverUrl, name));
        account->service_ = std::make_shared<GiteaService>(account->connection_);
        break;
    case RemoteType::GitHub:
        connect(Consts::gitHubApi(), std::make_shared<GitHubOAuthAuthentication>(serverUrl, name));
        account->service_ = std::make_shared<GitHubService>(account->connection_, false);
        break;
    case RemoteType::GitHubEnterprise:
        connect(serverUrl, std::make_shared<PrivateAccessTokenAuthentication>(serverUrl, name));
        account->service_ = std::make_shared<GitHubService>(account->connection_, true);
        break;
    case RemoteType::GitLab:
        connect(Consts::gitLabApi(), std::make_shared<GitLabPrivateAccessTokenAuthentication>(serverUrl, name));
        account->service_ = std::make_shared<GitLabService>(account->connection_, false);
        break;
    case RemoteType::GitLabServer:
        connect(serverUrl, std::make_shared<GitLabPrivateAccessTokenAuthentication>(serverUrl, name));
        account->service_ = std::make_shared<GitLabService>(account->connection_, true);
        break;
    // No service is built for these kinds; the partly filled account is dropped and the caller
    // gets null.
    case RemoteType::Azure:
    case RemoteType::VisualStudio:
    case RemoteType::Unknown:
        return nullptr;
    }
    return account;
}

std::shared_ptr<Account> Account::fromJson(const QJsonValue& json, bool legacyNotifications)
{
    if (!json.isObject())
        return nullptr;
    const QJsonObject object = json.toObject();
    // A missing or non-text value reads as an empty string, which matches no service, so the entry
    // is rejected.
    const auto type = serviceTypeNamed(object.value(QLatin1String("serviceType")).toString());
    if (!type)
        return nullptr;
    const QString authenticationText = object.value(QLatin1String("authenticationType")).toString();
    RestServiceAuthenticationType authentication;
    if (authenticationText == QLatin1String("AccessToken"))
        authentication = RestServiceAuthenticationType::accessToken;
    else if (authenticationText == QLatin1String("OAuth"))
        authentication = RestServiceAuthenticationType::oAuth;
    else
        return nullptr;
    // The server URL and the user name are required; everything read after them is optional.
    const auto serverUrl = urlOf(object.value(QLatin1String("serverUrl")));
    const QJsonValue username = object.value(QLatin1String("username"));
    if (!serverUrl || !username.isString())
        return nullptr;

    std::optional<QString> email;
    if (isBitbucketBasic(*type, authentication) && object.value(QLatin1String("email")).isString())
        email = object.value(QLatin1String("email")).toString();
    const QJsonValue enable = object.value(QLatin1String("enableNotifications"));
    const QJsonValue stamp = object.value(QLatin1String("notificationsUpdatedAt"));
    std::optional<QDateTime> updatedAt;
    // The stamp is stored in seconds with a fraction: 1700000000.25 becomes 1700000000250 ms.
    // Rounding matters because the product may fall just below the whole number, and cutting it
    // off would lose a millisecond.
    if (stamp.isDouble())
        updatedAt = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(stamp.toDouble() * 1000.0)), Qt::UTC);
    // A stored boolean wins for every kind. Without one, legacyNotifications decides, but only for
    // kinds that have notifications: if it is true, a GitHub entry comes out on and a GitLab entry
    // off. toJson leaves the key out for a switched-off account, so such an entry stays off only
    // when read with legacyNotifications false.
    const bool notifications = enable.isBool() ? enable.toBool() : hasNotifications(*type) && legacyNotifications;
    return create(*type, authentication, *serverUrl, email, username.toString(),
                  urlOf(object.value(QLatin1String("avatarUrl"))), notifications, updatedAt);
}

QJsonObject Account::toJson() const
{
    QJsonObject object{
        {QStringLiteral("serviceType"), serviceTypeName(serviceType_)},
        {QStringLiteral("authenticationType"), authenticationType_ == RestServiceAuthenticationType::oAuth
                                                   ? QStringLiteral("OAuth")
                                                   : QStringLiteral("AccessToken")},
        {QStringLiteral("serverUrl"), serverUrl_.toString(QUrl::FullyEncoded)},
        {QStringLiteral("username"), username_},
        {QStringLiteral("avatarUrl"), avatarUrl_ ? QJsonValue(avatarUrl_->toString(QUrl::FullyEncoded)) : QJsonValue()},
    };
    // Off is expressed by leaving the key out, and the time stamp goes with it. The e-mail branch
    // loses nothing by being an alternative, since Bitbucket is not among the kinds with
    // notifications.
    if (enableNotifications() && hasNotifications(serviceType_)) {
        object.insert(QStringLiteral("enableNotifications"), true);
        // Fetched once, so the test and the written value agree even if another thread sets a new
        // stamp meanwhile.
        if (const auto stamp = notificationsUpdatedAt())
            object.insert(QStringLiteral("notificationsUpdatedAt"), double(stamp->toMSecsSinceEpoch()) / 1000.0);
    } else if (email_ && isBitbucketBasic(serviceType_, authenticationType_)) {
        object.insert(QStringLiteral("email"), *email_);
    }
    return object;
}

const NotificationGitService* Account::notificationService() const
{
    // Null if the account's service doesn't offer the notification interface. The account keeps
    // the ownership, so the pointer must not be used beyond the account's life.
    return dynamic_cast<const NotificationGitService*>(service_.get());
}

bool Account::enableNotifications() const
{
    // The getters return copies made under the lock, so a caller's value doesn't change when
    // another thread sets a new one.
    std::lock_guard lock(lock_);
    return enableNotifications_;
}

void Account::setEnableNotifications(bool enable)
{
    std::lock_guard lock(lock_);
    enableNotifications_ = enable;
}

bool Account::tokenRefused() const
{
    std::lock_guard lock(lock_);
    return tokenRefused_;
}

void Account::setTokenRefused()
{
    // No method here clears the flag again, so it stays with this object; a renewed token comes
    // with a new account object.
    std::lock_guard lock(lock_);
    tokenRefused_ = true;
}

std::optional<User> Account::lastProfile() const
{
    std::lock_guard lock(lock_);
    return lastProfile_;
}

void Account::setLastProfile(const User& profile)
{
    // Replaces the whole profile under the lock, so a reader gets either the former one or the new
    // one, not a mixture.
    std::lock_guard lock(lock_);
    lastProfile_ = profile;
}

std::optional<QDateTime> Account::notificationsUpdatedAt() const
{
    std::lock_guard lock(lock_);
    return notificationsUpdatedAt_;
}

void Account::setNotificationsUpdatedAt(const std::optional<QDateTime>& date)
{
    // nullopt clears the stamp, and toJson then leaves it out.
    std::lock_guard lock(lock_);
    notificationsUpdatedAt_ = date;
}

bool Account::sameAs(const Account& other) const
{
    // Authentication type, e-mail address and settings don't count, so an account still matches
    // after its token was renewed. Unlike in the accounts window's hasTwin, the server counts and
    // the user name's case matters.
    return serviceType_ == other.serviceType_ && serverUrl_ == other.serverUrl_ && username_ == other.username_;
}

} // namespace krel
