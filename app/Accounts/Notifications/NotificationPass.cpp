#include "Accounts/Notifications/NotificationPass.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel {

QString NotificationPass::key(const Account& account)
{
    return account.serverUrl().toString() + u' ' + account.username();
}

NotificationPass NotificationPass::run(const QList<AccountPtr>& accounts, const ByAccount& before)
{
    NotificationPass pass;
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
            pass.byAccount.insert(accountKey, before.value(accountKey));
            pass.notifications += before.value(accountKey);
            continue;
        }
        const auto stamp = account->notificationsUpdatedAt();
        for (const RemoteServiceNotification& item : page.value().items) {
            if (stamp && item.unread && item.date > *stamp) {
                ++pass.newCount;
                pass.lastNew = item;
            }
        }
        pass.byAccount.insert(accountKey, page.value().items);
        pass.notifications += page.value().items;
        account->setNotificationsUpdatedAt(page.value().serverDate.value_or(QDateTime::currentDateTimeUtc()));
    }
    std::stable_sort(pass.notifications.begin(), pass.notifications.end(),
                     [](const auto& a, const auto& b) { return a.date > b.date; });
    return pass;
}

} // namespace krel
