#include "Accounts/Notifications/NotificationPass.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel {

NotificationPass NotificationPass::run(const QList<AccountPtr>& accounts)
{
    NotificationPass pass;
    for (const AccountPtr& account : accounts) {
        const NotificationGitService* service = account->notificationService();
        if (!service)
            continue;
        const auto page = service->firstNotificationPage();
        if (!page.ok()) {
            logError(page.error().description());
            continue;
        }
        const auto stamp = account->notificationsUpdatedAt();
        for (const RemoteServiceNotification& item : page.value().items) {
            if (stamp && item.unread && item.date > *stamp) {
                ++pass.newCount;
                pass.lastNew = item;
            }
            pass.notifications.append(item);
        }
        account->setNotificationsUpdatedAt(page.value().serverDate.value_or(QDateTime::currentDateTimeUtc()));
    }
    std::stable_sort(pass.notifications.begin(), pass.notifications.end(),
                     [](const auto& a, const auto& b) { return a.date > b.date; });
    return pass;
}

} // namespace krel
