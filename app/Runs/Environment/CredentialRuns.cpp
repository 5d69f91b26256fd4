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
    std::vector<std::function<void()>> endings;
    std::optional<TokenAccount> token;
    bool canceled = false;
};

std::mutex mutex;
QHash<QString, Run>& runs()
{
    static QHash<QString, Run> all;
    return all;
}

// Null once the run has ended: a prompt answered after that must not bring it back. Under the lock.
Run* live(const QString& runId)
{
    const auto found = runs().find(runId);
    return found == runs().end() ? nullptr : &*found;
}

} // namespace

QString begin()
{
    static std::atomic<quint64> next{1};
    const QString runId = QString::number(next++);
    std::lock_guard lock(mutex);
    runs().insert(runId, Run());
    return runId;
}

void storeOnSuccess(const QString& runId, const QString& name, std::function<void()> store)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->stores[name] = std::move(store);
}

void forgetOnRefusal(const QString& runId, std::function<void()> forget)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->forgets.push_back(std::move(forget));
}

void tokenGiven(const QString& runId, const TokenAccount& account)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->token = account;
}

void promptCanceled(const QString& runId)
{
    if (runId.isEmpty())
        return;
    std::lock_guard lock(mutex);
    if (Run* run = live(runId))
        run->canceled = true;
}

void whenEnded(const QString& runId, std::function<void()> ended)
{
    if (runId.isEmpty())
        return;
    {
        std::lock_guard lock(mutex);
        if (Run* run = live(runId)) {
            run->endings.push_back(std::move(ended));
            return;
        }
    }
    ended();
}

Ended end(const QString& runId, Ending ending)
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
    for (const auto& ended : run.endings)
        ended();
    Ended ended;
    ended.canceled = run.canceled && ending != Ending::succeeded;
    if (ending == Ending::refused)
        ended.refusedToken = run.token;
    return ended;
}

bool isRefusal(const QString& errorLine)
{
    return errorLine.contains(QLatin1String("Authentication failed for")) ||
           errorLine.contains(QLatin1String("HTTP Basic: Access denied"));
}

} // namespace krel::CredentialRuns
