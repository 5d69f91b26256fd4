/*
 * Holds the signed-in accounts in memory and mirrors them in a JSON file. Loading builds a new
 * list without the lock and swaps it in under the lock, and lookups work on a copy. Changes reach
 * the file only through save(), which addOrReplace() leaves to its caller and logOut() calls
 * itself. A failed reading leaves a message and, while the bad file is still at its path, a flag
 * that stops save() from overwriting it.
 */
#include "Accounts/List/AccountManager.h"

#include "Hosting/Login/ServerAddress.h"
#include "platform/CorruptFile.h"
#include "platform/FileManagerExtensions.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

namespace krel {

AccountManager& AccountManager::shared()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // they all share one list and one lock.
    static AccountManager manager(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Accounts));
    return manager;
}

AccountManager::AccountManager(std::optional<QString> path) : path_(std::move(path))
{
    reload();
}

// The existence test comes after loading on purpose. A damaged file that was moved aside is gone
// from the path, so saving may go on; one that could not be opened or moved is still there and
// blocks it.
void AccountManager::reload()
{
    QString error;
    // Read before the lock is taken, so disk work holds up no reader; until the swap they get the
    // old list.
    auto loaded = loadAccounts(error);
    std::lock_guard lock(mutex_);
    accounts_ = loaded.value_or(QList<AccountPtr>());
    loadError_ = error;
    // What could not be read nor moved aside stays where it is.
    unreadableInPlace_ = !error.isEmpty() && path_ && QFileInfo::exists(*path_);
}

QString AccountManager::loadError() const
{
    std::lock_guard lock(mutex_);
    return loadError_;
}

QList<AccountPtr> AccountManager::accounts() const
{
    std::lock_guard lock(mutex_);
    return accounts_;
}

void AccountManager::addOrReplace(const AccountPtr& account)
{
    std::lock_guard lock(mutex_);
    for (AccountPtr& existing : accounts_) {
        // The service kind is not compared, and the user name is case-sensitive here, unlike in
        // contains() and account(): `Ann` and `ann` on one server stay two entries. Assigning in
        // place keeps the account's position in the display order.
        if (existing->serverUrl() == account->serverUrl() && existing->username() == account->username()) {
            existing = account;
            return;
        }
    }
    accounts_.append(account);
}

void AccountManager::logOut(const Account& account)
{
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        for (qsizetype i = 0; i < accounts_.size(); ++i) {
            if (accounts_[i]->serverUrl() == account.serverUrl() && accounts_[i]->username() == account.username()) {
                // The match is by value, so the listed object may be another one than the
                // caller's, with its own connection. That is why both get logged out.
                accounts_[i]->connection()->logOut();
                accounts_.removeAt(i);
                found = true;
                break;
            }
        }
    }
    // Also the copy the caller holds: its requests in flight carry the token being removed.
    account.connection()->logOut();
    // Stored credentials go only when a listed entry was dropped. A failed removal is logged and
    // does not bring the entry back.
    if (found) {
        const auto& authentication = account.connection()->authentication();
        if (!authentication || !authentication->remove())
            logWarning(QStringLiteral("Cannot destroy the authentication"));
    }
    // Called after the locked block has ended: save() takes the same non-recursive mutex and would
    // deadlock inside it.
    save();
}

std::optional<QByteArray> AccountManager::encode(const QList<AccountPtr>& accounts)
{
    QJsonArray array;
    for (const AccountPtr& account : accounts)
        array.append(account->toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void AccountManager::save() const
{
    if (!path_)
        return;
    // The guard lives only as long as this if statement, so accounts() below can take the mutex
    // again.
    if (std::lock_guard lock(mutex_); unreadableInPlace_) {
        logError("Not saving the accounts over the unreadable '" + *path_ + "'");
        return;
    }
    const auto data = encode(accounts());
    if (!data)
        return;
    // Asked before writing, since the path exists after any successful commit. Only a file created
    // here has its permissions narrowed to the owner.
    const bool existed = QFileInfo::exists(*path_);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves the previous accounts intact.
    QSaveFile file(*path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !file.commit()) {
        logError("Cannot write accounts to '" + *path_ + "'");
        logError(file.errorString());
        return;
    }
    if (!existed)
        QFile::setPermissions(*path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A file set aside is history once a new one holds the accounts.
    std::lock_guard lock(mutex_);
    loadError_.clear();
}

std::optional<QList<AccountPtr>> AccountManager::loadAccounts(QString& error) const
{
    // No path or no file yet is a normal start: `error` stays empty, so nothing is reported and
    // saving is not blocked.
    if (!path_ || !QFileInfo::exists(*path_))
        return std::nullopt;
    QFile file(*path_);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(file.errorString());
        error = "The accounts could not be read from '" + *path_ + "': " + file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    file.close();
    // Saving over an unreadable file would lose every account it still holds.
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        if (parseError.error != QJsonParseError::NoError)
            logError(parseError.errorString());
        const auto aside = setCorruptFileAside(*path_, QStringLiteral("accounts file"));
        error = "The accounts file '" + *path_ + "' is damaged, so no account is listed. " +
                (aside ? "It was kept as '" + *aside + "'; add the accounts again."
                       : QStringLiteral("It could not be moved aside, so Krel saves no account over it."));
        return std::nullopt;
    }
    UserDefaults& defaults = UserDefaults::standard();
    const bool legacy = defaults.enableRemoteServiceNotifications().value_or(false);
    bool legacyRead = false;
    QList<AccountPtr> accounts;
    for (const QJsonValue& element : document.array()) {
        if (AccountPtr account = Account::fromJson(element, legacy)) {
            // Noted only when an account of a kind with notifications was read; a list without one
            // leaves the old preference in place for a later reading.
            legacyRead = legacyRead || Account::hasNotifications(account->serviceType());
            accounts.append(std::move(account));
        }
    }
    if (legacyRead)
        defaults.remove(PreferenceKey::enableRemoteServiceNotifications);
    return accounts;
}

bool AccountManager::contains(RemoteType kind, const QUrl& server, const QString& username) const
{
    const QList<AccountPtr> all = accounts();
    return std::any_of(all.begin(), all.end(), [&](const AccountPtr& account) {
        return account->serviceType() == kind && ServerAddress::sameServer(account->serverUrl(), server)
               && account->username().compare(username, Qt::CaseInsensitive) == 0;
    });
}

AccountPtr AccountManager::account(const QString& host, const std::optional<QString>& username) const
{
    if (host.isEmpty())
        return nullptr;
    for (const AccountPtr& account : accounts()) {
        if (account->host() != host)
            continue;
        // Without a user name the first account of the host in list order wins. With accounts
        // `ann` and `Bob` on one host, the name `BOB` passes over the first and finds the second.
        if (username && account->username().toLower() != username->toLower())
            continue;
        return account;
    }
    return nullptr;
}

QList<RemoteAccount> AccountManager::remoteAccounts() const
{
    QList<RemoteAccount> list;
    for (const AccountPtr& account : accounts())
        list.append({account, account->serviceType(), account->serverUrl(), account->username(), account->host()});
    return list;
}

} // namespace krel
