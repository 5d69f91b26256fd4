/*
 * Maps each kind of secret to one keychain item and moves it in or out through KeychainItem. Small
 * helpers build that item from the caller's key, URL, host or user name, so that saving, reading
 * and removing the same secret reach the same service and account. KeychainItem hands failures
 * back as values; here they become warnings in the log, and the caller gets an empty result, false
 * or a plain return. Nothing is kept between calls. Reading an SSH passphrase has a second path,
 * which falls back to an older service name and stores what it finds under the current one.
 */
#include "platform/Keychain/KeychainManager.h"

#include "platform/Keychain/KeychainItem.h"
#include "platform/Log.h"

namespace krel::KeychainManager {

namespace {

// setData, getData and removeData all build their item here, so they agree whatever the case of
// the user name: key "x" with user "Ann" gives service "krel:x" and account "ann". A change to the
// prefix or the lower-casing would leave items already stored out of reach.
KeychainItem dataItem(const QString& key, const QString& username)
{
    return KeychainItem(QStringLiteral("krel:") + key, username.toLower());
}

// The user name goes into both parts of the item: host "example.com" with user "Ann" gives service
// "Krel.account.example.com.ann" and account "ann".
KeychainItem sessionItem(const QString& host, const QString& username)
{
    const QString account = username.toLower();
    return KeychainItem(QStringLiteral("Krel.account.") + host + u'.' + account, account);
}

QString name(const KeychainItem& item)
{
    return item.account() + u'@' + item.service();
}

void warn(const QString& message, const KeychainItem::Failure& failure)
{
    logWarning(message + QStringLiteral(": '") + failure.message + u'\'');
}

// Nothing when the URL lacks a scheme or host. keychainServiceName has logged the reason by then,
// so callers just return.
std::optional<KeychainItem> internetItem(const QUrl& url, const QString& username)
{
    const auto service = keychainServiceName(url);
    if (!service)
        return std::nullopt;
    return KeychainItem(*service, username.toLower());
}

// A missing item is a failure like any other here: it is logged as a warning and gives nothing.
// getSshPassphrase relies on that to go on to its second lookup.
std::optional<QString> readSshPassphrase(const KeychainItem& item, const QString& filepath)
{
    auto result = item.readPassword();
    if (auto* failure = std::get_if<KeychainItem::Failure>(&result)) {
        warn("Can't read SSH passphrase for '" + filepath + "' from KeyChain", *failure);
        return std::nullopt;
    }
    return std::get<QString>(result);
}

// `what` only words the log lines. Since remove() counts a missing item as deleted, the success
// line and true also come when there was nothing to delete.
bool removeItem(const KeychainItem& item, const QString& what)
{
    if (const auto failure = item.remove()) {
        warn("Can't delete " + what + " '" + name(item) + "' from KeyChain", *failure);
        return false;
    }
    logInfo("Deleted " + what + " '" + name(item) + "' successfully.");
    return true;
}

} // namespace

std::optional<QString> keychainServiceName(const QUrl& url)
{
    if (url.scheme().isEmpty()) {
        logError("Url does not contain scheme. '" + url.toString() + "'.");
        return std::nullopt;
    }
    if (url.host().isEmpty()) {
        logError("Url does not contain host. '" + url.toString() + "'.");
        return std::nullopt;
    }
    QString service = QStringLiteral("Krel.") + url.host();
    if (url.port() != -1)
        service += u':' + QString::number(url.port());
    return service + u'.' + url.scheme();
}

void setInternetPassword(const QUrl& url, const QString& username, const QString& password)
{
    const auto item = internetItem(url, username);
    if (!item)
        return;
    // getInternetPassword checks these same three fields before it returns a token, so the key
    // names and the type text must stay in step with it.
    const QJsonObject data{{QStringLiteral("username"), username.toLower()},
                           {QStringLiteral("token"), password},
                           {QStringLiteral("authenticationType"), QStringLiteral("https")}};
    if (const auto failure = item->saveDictionary(data)) {
        warn("Can't save https password for '" + name(*item) + "' in KeyChain", *failure);
        return;
    }
    logInfo("Saved https password for '" + name(*item) + "' successfully.");
}

std::optional<QString> getInternetPassword(const QUrl& url, const QString& username)
{
    const auto item = internetItem(url, username);
    if (!item)
        return std::nullopt;
    auto result = item->readDictionary();
    if (auto* failure = std::get_if<KeychainItem::Failure>(&result)) {
        warn("Can't read https password for '" + name(*item) + "' from KeyChain", *failure);
        return std::nullopt;
    }
    const QJsonObject data = std::get<QJsonObject>(result);
    const QString type = data.value(QStringLiteral("authenticationType")).toString();
    // A value that is absent or not text fails here; a missing type reads as an empty string and
    // matches neither name. Both "https" and "ssh" are accepted, although setInternetPassword
    // writes only "https".
    if (!data.value(QStringLiteral("username")).isString() || !data.value(QStringLiteral("token")).isString() ||
        (type != QLatin1String("https") && type != QLatin1String("ssh"))) {
        logDebug(QStringLiteral("Can't decode https password data"));
        return std::nullopt;
    }
    return data.value(QStringLiteral("token")).toString();
}

QStringList getUsernames(const QUrl& url)
{
    logInfo("Asking available usernames for '" + url.toString() + "'");
    const auto service = keychainServiceName(url);
    if (!service)
        return {};
    auto result = KeychainItem::items(*service);
    if (auto* failure = std::get_if<KeychainItem::Failure>(&result)) {
        warn("Can't get usernames for '" + url.toString() + "' in KeyChain.", *failure);
        return {};
    }
    QStringList names;
    // An account may have been stored in mixed case, so it is lowered to the form internetItem
    // uses for its lookups.
    for (const KeychainItem& item : std::get<QList<KeychainItem>>(result))
        names.append(item.account().toLower());
    return names;
}

void setSshPassphrase(const QString& filepath, const QString& passphrase)
{
    const KeychainItem item(QStringLiteral("Krel.ssh.") + filepath, filepath);
    if (const auto failure = item.savePassword(passphrase)) {
        warn("Can't save SSH passphrase for '" + filepath + "' in KeyChain", *failure);
        return;
    }
    logInfo("Saved passphrase for '" + filepath + "' successfully.");
}

void removeInternetPassword(const QUrl& url, const QString& username)
{
    if (const auto item = internetItem(url, username))
        removeItem(*item, QStringLiteral("https password"));
}

void removeSshPassphrase(const QString& filepath)
{
    removeItem(KeychainItem(QStringLiteral("Krel.ssh.") + filepath, filepath), QStringLiteral("SSH passphrase"));
}

std::optional<QString> getSshPassphrase(const QString& filepath)
{
    // Any failed read, not just a missing item, leads on to the older name below.
    if (auto passphrase = readSshPassphrase(KeychainItem(QStringLiteral("Krel.ssh.") + filepath, filepath), filepath))
        return passphrase;
    logInfo(QStringLiteral("Trying to read SSH passphrase in legacy format..."));
    auto legacy = readSshPassphrase(KeychainItem(QStringLiteral("SSH: ") + filepath, filepath), filepath);
    if (legacy) {
        logInfo(QStringLiteral("Importing SSH passphrase from legacy format"));
        // The copy lets the next call succeed at its first lookup. If saving fails, that is only
        // logged, and the passphrase is still returned to this caller.
        setSshPassphrase(filepath, *legacy);
    }
    return legacy;
}

bool setData(const QString& key, const QString& username, const QJsonObject& data)
{
    const KeychainItem item = dataItem(key, username);
    if (const auto failure = item.saveDictionary(data)) {
        warn("Can't save authentication '" + name(item) + "' to KeyChain", *failure);
        return false;
    }
    logInfo("Saved authentication '" + name(item) + "' successfully");
    return true;
}

std::optional<QJsonObject> getData(const QString& key, const QString& username)
{
    const KeychainItem item = dataItem(key, username);
    auto result = item.readDictionary();
    if (auto* failure = std::get_if<KeychainItem::Failure>(&result)) {
        warn("Can't read '" + name(item) + "' from KeyChain", *failure);
        return std::nullopt;
    }
    return std::get<QJsonObject>(result);
}

bool removeData(const QString& key, const QString& username)
{
    return removeItem(dataItem(key, username), QStringLiteral("authentication"));
}

std::optional<LGitServiceAuthentication> getGitServiceAccountSession(const QString& host, const QString& username)
{
    const KeychainItem item = sessionItem(host, username);
    auto result = item.readDictionary();
    if (auto* failure = std::get_if<KeychainItem::Failure>(&result)) {
        warn("Can't read service authentication for '" + name(item) + "' from KeyChain", *failure);
        return std::nullopt;
    }
    // The item was readable as a dictionary, but its fields may still not form a credential; then
    // the caller gets nothing, just as after a failed read.
    auto session = LGitServiceAuthentication::fromJson(std::get<QJsonObject>(result));
    if (!session)
        logDebug(QStringLiteral("Can't decode legacy authentication data"));
    return session;
}

bool removeGitServiceAccountSession(const QString& host, const QString& username)
{
    return removeItem(sessionItem(host, username), QStringLiteral("service authentication"));
}

} // namespace krel::KeychainManager
