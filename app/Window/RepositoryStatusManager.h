#pragma once

#include "platform/DelayedAction.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace krel {

class GitModule;
class RepositoryDocument;

// Keeps the dirty markers of the tabs the user is not working in current: shortly after a
// window comes to the front, at most once per interval, it asks git for the tracked changes of
// every other open repository, off the GUI thread.
class RepositoryStatusManager {
public:
    static RepositoryStatusManager& shared();

    RepositoryStatusManager();

    bool isUpdateDue() const { return isUpdateDue(QDateTime::currentDateTimeUtc()); }
    bool isUpdateDue(const QDateTime& now) const;
    const std::optional<QDateTime>& lastUpdateTime() const { return lastUpdateTime_; }
    DelayedAction<void>& delayedAction() { return delayedAction_; }
    // Starts one update of the repository views of every tab but the active one.
    void updateStatus();

private:
    static std::vector<RepositoryDocument*> repositoryDocuments();
    static void apply(const std::shared_ptr<krel::GitModule>& gitModule, bool isDirty);

    DelayedAction<void> delayedAction_;
    std::optional<QDateTime> lastUpdateTime_;
};

} // namespace krel
