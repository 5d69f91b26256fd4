#pragma once

#include "platform/Keychain/LGitServiceAuthentication.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace krel {

// The application's secrets in the Secret Service. Every call logs its failures and answers
// nothing or false; none throws. Calls block on D-Bus: never make them on the GUI thread.
namespace KeychainManager {

// Generic data: service "krel:" + key, account the lower-case user name.
bool setData(const QString& key, const QString& username, const QJsonObject& data);
std::optional<QJsonObject> getData(const QString& key, const QString& username);
// False only when the deletion failed; a missing item counts as deleted.
bool removeData(const QString& key, const QString& username);

// Hosting sessions of earlier versions: service "Krel.account." + host + "." + lower-case user name.
std::optional<LGitServiceAuthentication> getGitServiceAccountSession(const QString& host, const QString& username);
bool removeGitServiceAccountSession(const QString& host, const QString& username);

} // namespace KeychainManager

} // namespace krel
