#pragma once

#include "Accounts/List/Account.h"
#include "Git/Remotes/RemoteAccount.h"

#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace krel {

// The application's hosting accounts in display order, persisted without any secret in
// "accounts.json". Safe to use from any thread: readers get a copy of the list.
class AccountManager {
public:
    // The application's list, loaded from its support folder on first use.
    static AccountManager& shared();
    // A list kept in `path`; none keeps it in memory only.
    explicit AccountManager(std::optional<QString> path);

    QList<AccountPtr> accounts() const;
    // Takes the place of the account with the same server and exact user name, else appends.
    // The caller saves.
    void addOrReplace(const AccountPtr& account);
    // Drops the account, deletes its stored credentials and saves, also when it was not listed.
    void logOut(const Account& account);
    void save() const;
    // Reads the file again; an unreadable one is moved aside and gives an empty list.
    void reload();
    // Why the last reading found no accounts in a file that was there; empty when it read, and
    // once a save wrote a new file.
    QString loadError() const;

    // Whether an account of the kind signs `username` in to the server at `server`, however its
    // address was written.
    bool contains(RemoteType kind, const QUrl& server, const QString& username) const;
    // The first account of the host and, when one is known, the user name ignoring case.
    AccountPtr account(const QString& host, const std::optional<QString>& username) const;
    // The accounts as remotes match them.
    QList<RemoteAccount> remoteAccounts() const;

    static std::optional<QByteArray> encode(const QList<AccountPtr>& accounts);

private:
    // The accounts, else nothing with why, when there is a file that could not be read.
    std::optional<QList<AccountPtr>> loadAccounts(QString& error) const;

    std::optional<QString> path_;
    mutable std::mutex mutex_;
    QList<AccountPtr> accounts_;
    mutable QString loadError_; // cleared by the save that replaces the unreadable file
    bool unreadableInPlace_ = false;
};

} // namespace krel
