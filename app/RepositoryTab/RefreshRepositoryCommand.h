#pragma once

#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/Subdomain.h"
#include "Git/Status/RepositoryStatus.h"
#include "RepositoryTab/RefreshSelection.h"
#include "GitValues/GitResult.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace krel {
class CommitGraphCache;
class GitModule;

class Job;
class JobMonitor;
class RepositoryDocument;

// Re-reads one tab's repository: the data (references, revisions, stashes, …) and the working
// tree status, each only when one of its bits in the tab's invalidated subdomains is set, and
// hands the results to its document. At most one refresh job runs per tab; a new request cancels it.
class RefreshRepositoryCommand : public QObject {
    Q_OBJECT
public:
    using RepositoryStatusPtr = std::shared_ptr<const RepositoryStatus>;

    explicit RefreshRepositoryCommand(QObject* parent = nullptr);

    // `dataFirst` reads the data before the status. `userRequested` shows a status failure
    // instead of only logging it.
    void execute(RepositoryDocument* document, RefreshSelection selection, bool dataFirst,
                 bool userRequested = false);

    // A full refresh that waits for the running one to deliver instead of cancelling it: a window
    // that becomes main just after its tab started loading would otherwise throw that load away
    // and start it again, delaying the first page. Any later `execute` takes its place. When the
    // user has not been in another application since the running refresh began reading the work
    // tree (one of our sheets or alerts closed), the work tree is not read a second time.
    void executeAfterRunning(RepositoryDocument* document, bool dataFirst);

    const std::shared_ptr<Job>& activeRefreshJob() const { return activeRefreshJob_; }

private:
    struct Snapshot;
    static RepositoryDataPtr refreshRepositoryData(const Snapshot& snapshot, const std::shared_ptr<JobMonitor>& monitor,
                                                   const std::shared_ptr<class DeliveryGroup>& group);
    // A folder gone under the tab: told once, with none of the steps' own failures.
    static void reportFolderGone(const Snapshot& snapshot, const std::shared_ptr<class DeliveryGroup>& group);
    static void refreshRepositoryStatus(const Snapshot& snapshot, const RepositoryDataPtr& data,
                                        const std::shared_ptr<JobMonitor>& monitor,
                                        const std::shared_ptr<class DeliveryGroup>& group);

    void runFollowUp();

    std::shared_ptr<Job> activeRefreshJob_;
    // Whether the running refresh reads the work tree, and the application's deactivations when it
    // was started.
    bool activeRefreshReadsWorkTree_ = false;
    int activeRefreshDeactivations_ = 0;
    struct FollowUp {
        QPointer<RepositoryDocument> document;
        bool dataFirst = false;
        bool workTree = true;
    };
    std::optional<FollowUp> followUp_;
};

} // namespace krel
