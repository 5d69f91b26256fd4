#pragma once

#include "Accounts/List/Account.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

namespace krel {

// One poll of the notification inboxes of some accounts: the first page of each, merged newest
// first, and the unread items newer than each account's stamp. Blocks on the network.
struct NotificationPass {
    using ByAccount = QHash<QString, QList<RemoteServiceNotification>>;

    // Each item once, though several accounts of its server have it in their inboxes.
    QList<RemoteServiceNotification> notifications;
    // Each account's items, by `key(account)`; an account whose server failed keeps those of before.
    ByAccount byAccount;
    // One readable line per account whose server failed.
    QStringList errors;
    // Why each account whose server failed did, by `key(account)`.
    QHash<QString, QString> failures;
    int newCount = 0;
    std::optional<RemoteServiceNotification> lastNew;

    // Stamps every account that answered with the server's time of the answer (the local time
    // when the server gives none), so that a server clock that differs from ours announces
    // neither twice nor never. An account's first poll announces nothing.
    static NotificationPass run(const QList<AccountPtr>& accounts, const ByAccount& before);
    static QString key(const Account& account);
    // The names accounts go by in the list: the user, with the server where two users share a name.
    static QHash<QString, QString> labels(const QList<AccountPtr>& accounts);
};

} // namespace krel
