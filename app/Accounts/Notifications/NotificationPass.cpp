/*
 * Asks each account's server in turn and folds the answers into one list. run() passes items
 * through a local helper that recognises an item already listed by its server and id; a failed
 * account goes the same way with the items it had before. The result's byAccount has to be handed
 * to the following run, or a failed server would have nothing to fall back on.
 */
#include "Accounts/Notifications/NotificationPass.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel {

QString NotificationPass::key(const Account& account)
{
    return account.serverUrl().toString() + u' ' + account.username();
}

QHash<QString, QString> NotificationPass::labels(const QList<AccountPtr>& accounts)
{
    QHash<QString, QString> labels;
    for (const AccountPtr& account : accounts) {
        // The account counts itself, so more than one means another shares the name: with ann on
        // two servers and bob on one, only ann's labels name the server.
        const bool shared = std::count_if(accounts.begin(), accounts.end(), [&account](const AccountPtr& other) {
                                return other->username() == account->username();
                            }) > 1;
        labels.insert(key(*account), shared ? account->username() + " on " + account->serverUrl().toString()
                                            : account->username());
    }
    return labels;
}

NotificationPass NotificationPass::run(const QList<AccountPtr>& accounts, const ByAccount& before)
{
    NotificationPass pass;
    const QHash<QString, QString> names = labels(accounts);
    // Server and id of each listed item, to its row.
    QHash<QString, qsizetype> listed;
    // Whether the item is listed for the first time; a second account's copy only adds its name.
    const auto list = [&pass, &listed](const Account& account, const RemoteServiceNotification& item) {
        // The server is part of the key, so id 7 on two servers makes two rows.
        const QString itemKey = account.serverUrl().toString() + u' ' + item.id;
        if (const auto row = listed.constFind(itemKey); row != listed.constEnd()) {
            RemoteServiceNotification& kept = pass.notifications[*row];
            for (const QString& name : item.accounts)
                if (!kept.accounts.contains(name))
                    kept.accounts << name;
            kept.unread = kept.unread || item.unread;
            return false;
        }
        listed.insert(itemKey, pass.notifications.size());
        pass.notifications << item;
        return true;
    };
    for (const AccountPtr& account : accounts) {
        const NotificationGitService* service = account->notificationService();
        if (!service)
            continue;
        const QString accountKey = key(*account);
        const auto page = service->firstNotificationPage();
        if (!page.ok()) {
            const QString error = page.error().description();
            logError(error);
            pass.errors << account->username() + " on " + account->serverUrl().toString() + ": " + error;
            pass.failures.insert(accountKey, error);
            // Stored again so that a second failure in a row still finds them; an account without
            // earlier items gets an empty list.
            pass.byAccount.insert(accountKey, before.value(accountKey));
            for (const RemoteServiceNotification& item : before.value(accountKey))
                list(*account, item);
            continue;
        }
        const auto stamp = account->notificationsUpdatedAt();
        QList<RemoteServiceNotification> items = page.value().items;
        for (RemoteServiceNotification& item : items) {
            item.accounts = {names.value(accountKey)};
            // list() stands first because it must run for every item, new or not. With a stamp of
            // 10:00, an unread item of 10:05 counts and one of 10:00 does not.
            if (list(*account, item) && stamp && item.unread && item.date > *stamp) {
                ++pass.newCount;
                pass.lastNew = item;
            }
        }
        pass.byAccount.insert(accountKey, items);
        account->setNotificationsUpdatedAt(page.value().serverDate.value_or(QDateTime::currentDateTimeUtc()));
    }
    // Sorted only after the loop, since `listed` refers to rows by number.
    std::stable_sort(pass.notifications.begin(), pass.notifications.end(),
                     [](const auto& a, const auto& b) { return a.date > b.date; });
    return pass;
}

} // namespace krel
