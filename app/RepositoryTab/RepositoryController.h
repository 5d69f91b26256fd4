#pragma once

#include "RepositoryTab/RefreshSelection.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RepositoryTab/TabViews.h"
#include "Widgets/DragAndDrop/DragOperationHostView.h"

#include <functional>
#include <memory>
#include <optional>

class QSplitter;

namespace krel {
class ContextSearchBarView;
class RevisionDiffTarget;
class RevisionTableModel;
class RevisionTableView;
class RevisionsDataSource;

class RevisionListStatusBar;
class RevisionDragAndDrop;
class RevisionListActions;
class RevisionListInput;

// The first seven characters of a commit id.
QString shortSha(const QString& sha);

// The view of one repository in a tab: the revision list with the details pane under it, or the
// commit view. The repository's data, status and refresh are its document's.
class RepositoryController : public DragOperationHostView {
    Q_OBJECT
public:
    // Takes `document` over; without one it makes its own.
    explicit RepositoryController(RepositoryDocument* document = nullptr, TabViews views = {});
    ~RepositoryController() override;

    RepositoryDocument* document() const { return document_; }
    const TabViews& views() const { return views_; }

    bool isCommitViewHidden() const;
    // Reads everything again, first what is shown.
    void refreshAll(bool userRequested = false);
    // The same, after a refresh already running has delivered.
    void refreshAllAfterRunning();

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
    // The keys go where the work goes on in the view shown: the commit list, or the commit view's
    // file lists (its message with `commitMessage`).
    void giveKeysToShownView(bool commitMessage = false);
    // The commit view's panes in reading order (the view itself when it has none of its own).
    QList<QWidget*> commitViewPanes() const;
    QWidget* commitView() const { return commitView_; }
    // Shows the list in the commit view's place; the list takes the keys unless told.
    void showRevisionList(bool takeFocus = true);
    void toggleShowReflog();
    void toggleHideTags();
    void toggleHideStashes();

    QWidget* notificationBarContainer() const { return notificationBarContainer_; }
    QSplitter* contentSplitView() const { return contentSplitView_; }
    // The revision table and the bars above it, top to bottom.
    QWidget* revisionListContainer() const { return revisionListContainer_; }
    ContextSearchBarView* contextSearchBarView() const { return contextSearchBarView_; }
    RevisionListStatusBar* revisionListStatusBar() const { return revisionListStatusBar_; }
    QWidget* commitDetailsContainer() const { return commitDetailsContainer_; }
    QWidget* commitViewContainer() const { return commitViewContainer_; }

signals:
    // What the details pane is to show for the selected rows.
    void selectedRevisionsShown(std::shared_ptr<const RevisionDiffTarget> target);
    // The details pane is to show the changes of this file.
    void detailsFileRequested(const QString& path);
    // The revision list (true) or the commit view was brought to the front.
    void contentViewShown(bool allCommits);

private:
    // Selects the rows of `commits` in the rebuilt list (row 0 when none is left); `scroll`
    // brings the first of them into view.
    void restoreSelection(const QList<Sha>& commits, bool scroll);
    // Rebuilds the list from the document's new snapshot.
    void showRepositoryData(const RefreshSelection& selection);
    void setMergeCollapsed(const Sha& merge, bool collapsed);
    void setCollapseAllMode(bool enabled);
    void installRevisionListHandlers();

    RepositoryDocument* document_;
    TabViews views_;
    QWidget* commitView_ = nullptr;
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
};

} // namespace krel
