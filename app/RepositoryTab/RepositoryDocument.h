#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/Subdomain.h"
#include "Git/Repository/Submodule.h"
#include "Git/Status/RepositoryStatus.h"
#include "RepositoryTab/RefreshSelection.h"
#include "GitValues/ResultError.h"

#include <QObject>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace krel {

class CommitGraphCache;
class JobQueue;
class RefreshRepositoryCommand;

// One open repository apart from how it is shown: its loaded data and status, the tab's job
// queue, what has gone stale and the refresh that reads it again. Every part of the application
// that changed the repository sets bits in `invalidatedSubdomains` and calls `refresh`.
// `RepositoryController` is the widget that shows it.
class RepositoryDocument : public QObject {
    Q_OBJECT
public:
    using RepositoryStatusPtr = std::shared_ptr<const RepositoryStatus>;

    struct SubmoduleToUpdate {
        Submodule submodule;
        bool hasChanges = false;
    };

    explicit RepositoryDocument(QObject* parent = nullptr);
    ~RepositoryDocument() override;

    // The queue of the tab the repository is shown in; null while it is in no tab.
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    void setJobQueue(std::shared_ptr<JobQueue> jobQueue) { jobQueue_ = std::move(jobQueue); }

    const GitModulePtr& gitModule() const { return gitModule_; }
    void setGitModule(GitModulePtr gitModule);
    const std::shared_ptr<CommitGraphCache>& commitGraphCache() const { return commitGraphCache_; }
    const RepositoryDataPtr& repositoryData() const { return repositoryData_; }
    const RepositoryStatusPtr& repositoryStatus() const { return repositoryStatus_; }
    const std::optional<QString>& repositoryName() const { return repositoryName_; }
    const std::optional<QString>& parentRepositoryName() const { return parentRepositoryName_; }
    // "parent: name", "name" or "" for log lines and titles.
    QString displayName() const;
    void updateRepositoryName();
    void updateTabDirtyIndicator();

    RefreshRepositoryCommand* refreshRepositoryCommand() const { return refreshRepositoryCommand_; }
    // Reads the stale parts again; `dataFirst` reads the data before the status, `userRequested`
    // shows a failure the tab has shown before.
    void refresh(RefreshSelection selection, bool dataFirst, bool userRequested = false);
    // Marks everything stale first.
    void refreshAll(bool dataFirst, bool userRequested = false);

    // The commit view's choice, which every status read follows; not saved.
    bool showIgnoredFiles() const { return showIgnoredFiles_; }
    void setShowIgnoredFiles(bool show) { showIgnoredFiles_ = show; }

    Subdomain invalidatedSubdomains;
    bool isWorkingDirectoryDirty = false;
    bool showReflogInRevisionList = false;

    // `selection`: the commits the revision list selects once it has rebuilt its rows.
    void setRepositoryData(RepositoryDataPtr data, const RefreshSelection& selection);
    void setRepositoryStatus(RepositoryStatusPtr status);

    // Status reads are stamped in the order they start, so that an answer read before the
    // status the tab shows cannot replace it.
    static uint64_t nextStatusStamp();
    uint64_t statusStamp() const { return statusStamp_; }
    // A whole status read with `stamp`.
    void applyFullStatus(RepositoryStatusPtr status, uint64_t stamp);

    std::vector<SubmoduleToUpdate> submodulesToUpdateOnCheckout() const;
    void showError(const ResultError& error);
    // A failed data or status refresh. Every activation of the tab refreshes it, so a failure
    // that stays is shown once, and again only when the user asks for the refresh.
    void showRefreshError(const ResultError& error, bool userRequested);
    // Whether the last refresh found the repository's folder gone (deleted, moved, a pruned
    // worktree's); the next one that reads it again clears it.
    bool isFolderGone() const { return folderGone_; }

signals:
    // A new snapshot, null or not; the revision list rebuilds its rows and selects `selection`.
    void repositoryDataReplaced(const krel::RefreshSelection& selection);
    // A new snapshot that is not null, after the revision list has taken it.
    void repositoryDataUpdated();
    void repositoryStatusUpdated();
    // For the tab: its title, its dirty marker, a failure to show.
    void titleChanged(const QString& title);
    void tabDirtyChanged(bool isDirty);
    void errorOccurred(const krel::ResultError& error);
    void folderGoneChanged(bool gone);

private:
    void setFolderGone(bool gone);

    bool showIgnoredFiles_ = false;
    bool folderGone_ = false;
    std::shared_ptr<JobQueue> jobQueue_;
    GitModulePtr gitModule_;
    std::shared_ptr<CommitGraphCache> commitGraphCache_;
    RepositoryDataPtr repositoryData_;
    RepositoryStatusPtr repositoryStatus_;
    uint64_t statusStamp_ = 0;
    // The refresh failures shown; cleared once the data loads. More than one: the data and the
    // status may both fail, each its own way.
    QSet<QString> shownRefreshErrors_;
    std::optional<QString> parentRepositoryName_;
    std::optional<QString> repositoryName_;
    RefreshRepositoryCommand* refreshRepositoryCommand_;

    static std::atomic<uint64_t> statusStamps_;
};

} // namespace krel
