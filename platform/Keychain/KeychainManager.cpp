#include "platform/Keychain/KeychainManager.h"

#include "platform/Keychain/KeychainItem.h"
#include "platform/Log.h"

namespace krel::KeychainManager {

namespace {

KeychainItem dataItem(const QString& key, const QString& username)
{
    return KeychainItem(QStringLiteral("krel:") + key, username.toLower());
}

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

} // namespace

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
    const KeychainItem item = dataItem(key, username);
    if (const auto failure = item.remove()) {
        warn("Can't delete authentication '" + name(item) + "' from KeyChain", *failure);
        return false;
    }
    logInfo("Deleted authentication '" + name(item) + "' successfully");
    return true;
}

std::optional<LGitServiceAuthentication> getGitServiceAccountSession(const QString& host, const QString& username)
{
    const KeychainItem item = sessionItem(host, username);
    auto result = item.readDictionary();
    if (auto* failure = std::get_if<KeychainItem::Failure>(&result)) {
        warn("Can't read service authentication for '" + name(item) + "' from KeyChain", *failure);
        return std::nullopt;
    }
    auto session = LGitServiceAuthentication::fromJson(std::get<QJsonObject>(result));
    if (!session)
        logDebug(QStringLiteral("Can't decode legacy authentication data"));
    return session;
}

bool removeGitServiceAccountSession(const QString& host, const QString& username)
{
    const KeychainItem item = sessionItem(host, username);
    if (const auto failure = item.remove()) {
        warn("Can't delete service authentication for '" + name(item) + "' in KeyChain.", *failure);
        return false;
    }
    logInfo("Deleted service authentication for '" + name(item) + "' successfully.");
    return true;
}

} // namespace krel::KeychainManager
