#pragma once

#include "Git/Repository/GitModule.h"
#include "Jobs/Job.h"
#include "Jobs/WorkerTasks.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>


namespace krel {

class JobQueue;
class RepositoryDocument;
class UserDefaults;

// Every 600 s fetches the remotes of every repository tab as "Fetch <remote>" jobs of its window,
// without prompting for credentials; a remote whose job still runs is skipped. Only the tab the
// user looks at is refreshed afterwards. Switched by "fetchRemotesAutomatically".
class AutomaticBackgroundFetchManager : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultUpdateInterval = 600; // seconds
    static constexpr uint8_t jobFlags = Job::foreground | Job::background;

    explicit AutomaticBackgroundFetchManager(UserDefaults& userDefaults, QObject* parent = nullptr);
    ~AutomaticBackgroundFetchManager() override;

    // The first tick comes one interval after this.
    void start();
    // One tick, on the GUI thread: only hands each tab's preparation to a worker.
    void updateTimerTick();
    // Waits for the preparations handed out so far (tests).
    void waitForPreparations();

private:
    static void fetchRemotes(const GitModulePtr& module, const std::weak_ptr<JobQueue>& jobQueue, bool fetchAllTags,
                             QPointer<RepositoryDocument> document);
    static void refreshIfShown(const QPointer<RepositoryDocument>& document);

    UserDefaults& userDefaults_;
    QTimer updateTimer_;
    WorkerTasks processingQueue_;
};

} // namespace krel
