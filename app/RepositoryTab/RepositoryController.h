#pragma once

#include "RepositoryTab/RefreshSelection.h"
#include "Git/GitModule.h"
#include "Git/RepositoryData.h"
#include "Git/RepositoryStatus.h"
#include "Git/Submodule.h"
#include "Git/Subdomain.h"
#include "GitValues/ResultError.h"
#include "Widgets/DragOperationHostView.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSplitter;

namespace krel {
class CommitGraphCache;
class ContextSearchBarView;
class RevisionDiffTarget;
class RevisionTableModel;
class RevisionTableView;
class RevisionsDataSource;

class JobQueue;
class RevisionListStatusBar;
class RefreshRepositoryCommand;
class RevisionDragAndDrop;
class RevisionListActions;
class RevisionListInput;

// The first seven characters of a commit id.
QString shortSha(const QString& sha);

// The view of one repository in a tab: holds its loaded data and status, keeps them current
// through its refresh command, and switches between the revision list and the commit view.
// Every part of the application that changed the repository sets bits in
// `invalidatedSubdomains` and calls the refresh command.
class RepositoryController : public DragOperationHostView {
    Q_OBJECT
public:
    using RepositoryStatusPtr = std::shared_ptr<const RepositoryStatus>;

    struct SubmoduleToUpdate {
        Submodule submodule;
        bool hasChanges = false;
    };

    explicit RepositoryController(QWidget* parent = nullptr);
    ~RepositoryController() override;

    // The queue of the tab this view is shown in; null while the view is in no tab.
    const std::shared_ptr<JobQueue>& jobQueue() const { return jobQueue_; }
    void setJobQueue(std::shared_ptr<JobQueue> jobQueue) { jobQueue_ = std::move(jobQueue); }

    const GitModulePtr& gitModule() const { return gitModule_; }
    const std::shared_ptr<CommitGraphCache>& commitGraphCache() const { return commitGraphCache_; }
    const RepositoryDataPtr& repositoryData() const { return repositoryData_; }
    const RepositoryStatusPtr& repositoryStatus() const { return repositoryStatus_; }
    const std::optional<QString>& repositoryName() const { return repositoryName_; }
    const std::optional<QString>& parentRepositoryName() const { return parentRepositoryName_; }
    // "parent: name", "name" or "" for log lines and titles.
    QString displayName() const;
    RefreshRepositoryCommand* refreshRepositoryCommand() const { return refreshRepositoryCommand_; }
    // The commit view's option; the list shows no ignored files.
    // The commit view's choice, which every status read follows; not saved.
    bool showIgnoredFiles() const { return showIgnoredFiles_; }
    void setShowIgnoredFiles(bool show) { showIgnoredFiles_ = show; }
    bool isCommitViewHidden() const;

    Subdomain invalidatedSubdomains;
    bool isWorkingDirectoryDirty = false;
    bool showReflogInRevisionList = false;

    void setGitModule(GitModulePtr gitModule);
    void updateRepositoryName();
    void updateTabDirtyIndicator();
    void refreshAll(bool userRequested = false);

    void setRepositoryData(RepositoryDataPtr data, const RefreshSelection& selection);
    void setRepositoryStatus(RepositoryStatusPtr status);

    // Lays the revision list out under whichever bars above it are shown; with `focusTable`
    // the revision table takes the keyboard focus.
    void layoutRevisionList(bool focusTable);

    RevisionsDataSource& revisionsDataSource() const { return *revisionsDataSource_; }
    RevisionTableView* tableView() const { return tableView_; }
    // Shows the selected rows in the details pane: one commit, the range between two, or several.
    void showSelectedRevisions();
    void expandMerge(const Sha& merge);
    void collapseMerge(const Sha& merge);

    // The commands the list's double clicks, keys and drops start; none: those do nothing.
    void setRevisionListActions(std::shared_ptr<RevisionListActions> actions) { revisionListActions_ = std::move(actions); }
    RevisionListActions* revisionListActions() const { return revisionListActions_.get(); }
    RevisionListInput& revisionListInput() const { return *revisionListInput_; }
    RevisionDragAndDrop& revisionDragAndDrop() const { return *revisionDragAndDrop_; }

    // Selects the commit's row alone; a commit the list does not show still goes to the details
    // pane. `file`: the file the details pane selects.
    void selectRevision(const Sha& sha, const std::optional<QString>& file = std::nullopt, bool makeFirstResponder = false);
    // Selects the rows of the commits the list shows, switching to the list; none shown: nothing.
    void selectRevisions(const QList<Sha>& shas, bool makeFirstResponder = false);
    // The merge of `row` collapsed (only its first parent followed) or expanded.
    void collapse(int row);
    void expand(int row);
    // Every merge collapsed, or none, until the user expands or collapses one.
    void enableCollapseAllMode();
    void disableCollapseAllMode();
    void toggleShowFirstParent();

    // The find command: shows the revision list's search bar and focuses it again.
    void toggleFindPanel();

    void showCommitView(bool focusCommitMessage);
    // Builds the commit view the first time it is shown; the application installs it.
    static inline std::function<QWidget*(RepositoryController*)> commitViewFactory;
    QWidget* commitView() const { return commitView_; }
    void showRevisionList();
    void toggleShowReflog();
    void toggleHideTags();
    void toggleHideStashes();

    std::vector<SubmoduleToUpdate> submodulesToUpdateOnCheckout() const;
    void showError(const ResultError& error);
    // A failed data refresh. Every activation of the tab refreshes it, so a failure that stays
    // is shown once, and again only when the user asks for the refresh.
    void showRefreshError(const ResultError& error, bool userRequested);

    // Status reads are stamped in the order they start, so that an answer read before the
    // status the tab shows cannot replace it.
    static uint64_t nextStatusStamp();
    uint64_t statusStamp() const { return statusStamp_; }
    // A whole status read with `stamp`.
    void applyFullStatus(RepositoryStatusPtr status, uint64_t stamp);

    QWidget* notificationBarContainer() const { return notificationBarContainer_; }
    QSplitter* contentSplitView() const { return contentSplitView_; }
    // The revision table and the bars above it, top to bottom.
    QWidget* revisionListContainer() const { return revisionListContainer_; }
    ContextSearchBarView* contextSearchBarView() const { return contextSearchBarView_; }
    RevisionListStatusBar* revisionListStatusBar() const { return revisionListStatusBar_; }
    QWidget* commitDetailsContainer() const { return commitDetailsContainer_; }
    QWidget* commitViewContainer() const { return commitViewContainer_; }

public slots:
    void repositoryInfoChanged();
    void revisionOrderChanged();

signals:
    // What the details pane is to show for the selected rows.
    void selectedRevisionsShown(std::shared_ptr<const RevisionDiffTarget> target);
    void repositoryDataUpdated();
    void repositoryStatusUpdated();
    // For the tab showing this view: its title, its dirty marker, a failure to show.
    void titleChanged(const QString& title);
    void tabDirtyChanged(bool isDirty);
    void errorOccurred(const krel::ResultError& error);
    // The details pane is to show the changes of this file.
    void detailsFileRequested(const QString& path);
    // The revision list (true) or the commit view was brought to the front.
    void contentViewShown(bool allCommits);

private:
    // Selects the rows of `commits` in the rebuilt list (row 0 when none is left); `scroll`
    // brings the first of them into view.
    void restoreSelection(const QList<Sha>& commits, bool scroll);
    void setMergeCollapsed(const Sha& merge, bool collapsed);
    void refreshWithAllBits(bool dataFirst, bool userRequested = false);
    void setCollapseAllMode(bool enabled);
    void installRevisionListHandlers();

    bool showIgnoredFiles_ = false;
    std::shared_ptr<JobQueue> jobQueue_;
    QWidget* commitView_ = nullptr;
    GitModulePtr gitModule_;
    std::shared_ptr<CommitGraphCache> commitGraphCache_;
    RepositoryDataPtr repositoryData_;
    RepositoryStatusPtr repositoryStatus_;
    uint64_t statusStamp_ = 0;
    // The refresh failure last shown; cleared once the data loads.
    std::optional<QString> shownRefreshError_;
    std::optional<QString> parentRepositoryName_;
    std::optional<QString> repositoryName_;
    RefreshRepositoryCommand* refreshRepositoryCommand_;
    std::unique_ptr<RevisionsDataSource> revisionsDataSource_;
    RevisionTableModel* revisionTableModel_;
    RevisionTableView* tableView_;
    std::shared_ptr<RevisionListActions> revisionListActions_;
    std::unique_ptr<RevisionListInput> revisionListInput_;
    std::unique_ptr<RevisionDragAndDrop> revisionDragAndDrop_;

    QWidget* notificationBarContainer_;
    QSplitter* contentSplitView_;
    QWidget* revisionListContainer_;
    RevisionListStatusBar* revisionListStatusBar_;
    ContextSearchBarView* contextSearchBarView_;
    QWidget* commitDetailsContainer_;
    QWidget* commitViewContainer_;

    static std::atomic<uint64_t> statusStamps_;
};

} // namespace krel
