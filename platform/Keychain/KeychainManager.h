#pragma once

#include "platform/Keychain/LGitServiceAuthentication.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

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

// Passwords git asked for: service "Krel." + host (+ ":" + port) + "." + scheme, so that one
// password serves every repository of a server; account the lower-case user name.
std::optional<QString> keychainServiceName(const QUrl& url);
void setInternetPassword(const QUrl& url, const QString& username, const QString& password);
std::optional<QString> getInternetPassword(const QUrl& url, const QString& username);
void removeInternetPassword(const QUrl& url, const QString& username);
// Lower-case, in the Secret Service's order; empty when none or the store cannot be read.
QStringList getUsernames(const QUrl& url);

// Key passphrases: service "Krel.ssh." + path, account the path; found once under the older
// name "SSH: " + path, they move to the new one.
void setSshPassphrase(const QString& filepath, const QString& passphrase);
std::optional<QString> getSshPassphrase(const QString& filepath);
void removeSshPassphrase(const QString& filepath);

} // namespace KeychainManager

} // namespace krel
