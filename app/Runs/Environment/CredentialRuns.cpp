#include "Runs/Environment/CredentialRuns.h"

#include <QHash>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace krel::CredentialRuns {

namespace {

struct Run {
    std::map<QString, std::function<void()>> stores;
    std::vector<std::function<void()>> forgets;
    bool canceled = false;
};

std::mutex mutex;
QHash<QString, Run>& runs()
{
    static QHash<QString, Run> all;
    return all;
}

} // namespace

QString begin()
{
    static std::atomic<quint64> next{1};
    return QString::number(next++);
}

void storeOnSuccess(const QString& runId, const QString& name, std::function<void()> store)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    runs()[runId].stores[name] = std::move(store);
}

void forgetOnRefusal(const QString& runId, std::function<void()> forget)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    runs()[runId].forgets.push_back(std::move(forget));
}

void promptCanceled(const QString& runId)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    runs()[runId].canceled = true;
}

bool end(const QString& runId, Ending ending)
{
    Run run;
    {
        std::lock_guard lock(mutex);
        run = runs().take(runId);
    }
    // The keyring is called outside the lock: it blocks on D-Bus.
    if (ending == Ending::succeeded) {
        for (const auto& [name, store] : run.stores)
            store();
    } else if (ending == Ending::refused) {
        for (const auto& forget : run.forgets)
            forget();
    }
    return run.canceled && ending != Ending::succeeded;
}

bool isRefusal(const QString& errorLine)
{
    return errorLine.contains(QLatin1String("Authentication failed for")) ||
           errorLine.contains(QLatin1String("HTTP Basic: Access denied"));
}

} // namespace krel::CredentialRuns
