/*
 * Builds the views of one tab and connects them with its RepositoryDocument. When the document
 * replaces its data, the controller reloads the revision list and restores a selection; a
 * selection in the table goes out as a diff target through selectedRevisionsShown. Either the
 * split view with the list or the commit view is shown, and that choice decides whether a full
 * refresh reads the data or the status first. The toggles change a setting and then refresh, or
 * hand the document its present data again so that the list is rebuilt without reading git.
 */
#include "RepositoryTab/RepositoryController.h"

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Refs/RepositoryReferences.h"
#include "GitValues/RevisionStorage.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/ClearReferenceFilter.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RevisionDragAndDrop.h"
#include "RepositoryTab/RevisionListActions.h"
#include "RepositoryTab/RevisionListInput.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionListStatusBar.h"
#include "RevisionList/Search/ContextSearchBarView.h"
#include "Widgets/Views/BusyIndicator.h"
#include "platform/UserDefaults.h"

#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// The margin-free vertical layout lets a view added later fill the container. Callers reach it
// through layout().
QWidget* makeContainer(QWidget* parent, const QString& name)
{
    auto* container = new QWidget(parent);
    container->setObjectName(name);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    return container;
}

// Flips one boolean setting, named by a member pointer, and saves it at once. Without a module it
// does nothing. Nothing is redrawn here, so the callers refresh afterwards.
void toggleSavedSetting(const GitModulePtr& module, bool RepositorySettings::Values::*setting)
{
    if (!module)
        return;
    module->settings().modify([setting](RepositorySettings::Values& values) { values.*setting = !(values.*setting); });
    RepositorySettings::save(*module);
}

} // namespace

// A string of fewer than seven characters comes back whole; "0123456789" gives "0123456".
QString shortSha(const QString& sha)
{
    return sha.left(7);
}

// A null document is replaced by a new one, so the code below uses document_ without testing it.
// The table model is given a reference to the data source, which therefore has to be constructed
// first and outlive the model.
RepositoryController::RepositoryController(RepositoryDocument* document, TabViews views)
    : document_(document ? document : new RepositoryDocument)
    , views_(std::move(views))
    , revisionsDataSource_(std::make_unique<RevisionsDataSource>())
    , revisionTableModel_(new RevisionTableModel(*revisionsDataSource_, this))
{
    // As its Qt parent, the controller now owns the document and deletes it with itself.
    document_->setParent(this);
    // First of the document's listeners: the others find the list rebuilt.
    connect(document_, &RepositoryDocument::repositoryDataReplaced, this, &RepositoryController::showRepositoryData);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    notificationBarContainer_ = makeContainer(this, QStringLiteral("notificationBarContainer"));
    notificationBarContainer_->hide();
    contentSplitView_ = new QSplitter(Qt::Vertical, this);
    contentSplitView_->setObjectName(QStringLiteral("contentSplitView"));
    contentSplitView_->setChildrenCollapsible(false);
    revisionListContainer_ = makeContainer(contentSplitView_, QStringLiteral("revisionListContainer"));
    contentSplitView_->addWidget(revisionListContainer_);
    revisionListStatusBar_ = new RevisionListStatusBar(revisionListContainer_);
    connect(document_, &RepositoryDocument::repositoryDataUpdated, revisionListStatusBar_,
            [this] { revisionListStatusBar_->repositoryDataUpdated(document_->repositoryData()); });
    // Passing false leaves the keyboard focus where it is; a status bar that grows must not pull
    // it into the table.
    connect(revisionListStatusBar_, &RevisionListStatusBar::heightChanged, this, [this] { layoutRevisionList(false); });
    connect(revisionListStatusBar_, &RevisionListStatusBar::exitReflogRequested, this,
            &RepositoryController::toggleShowReflog);
    connect(revisionListStatusBar_, &RevisionListStatusBar::clearFilterRequested, this,
            [this] { ClearReferenceFilter::execute(*document_); });
    revisionListContainer_->layout()->addWidget(revisionListStatusBar_);
    contextSearchBarView_ = new ContextSearchBarView(revisionListContainer_);
    // The signal's own flag becomes the focusTable argument.
    connect(contextSearchBarView_, &ContextSearchBarView::barVisibilityChanged, this,
            &RepositoryController::layoutRevisionList);
    revisionListContainer_->layout()->addWidget(contextSearchBarView_);
    tableView_ = new RevisionTableView(revisionListContainer_);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setAccessibleName(tr("Commits"));
    // Has to come before selectionModel() is used below: a Qt view gets a new selection model
    // along with its model, and a connection to the old one would stay silent.
    tableView_->setRevisionModel(revisionTableModel_);
    revisionListContainer_->layout()->addWidget(tableView_);
    connect(tableView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RepositoryController::showSelectedRevisions);
    connect(tableView_->subjectDelegate(), &RevisionSubjectDelegate::mergeExpandRequested, this,
            &RepositoryController::expandMerge);
    connect(tableView_->subjectDelegate(), &RevisionSubjectDelegate::mergeCollapseRequested, this,
            &RepositoryController::collapseMerge);
    installRevisionListHandlers();
    commitDetailsContainer_ = makeContainer(contentSplitView_, QStringLiteral("commitDetailsContainer"));
    contentSplitView_->addWidget(commitDetailsContainer_);
    commitViewContainer_ = makeContainer(this, QStringLiteral("commitViewContainer"));
    commitViewContainer_->hide();
    layout->addWidget(notificationBarContainer_);
    // This view and the commit view both have stretch 1. One of them is hidden at a time, so the
    // other takes all the height the notification bar leaves.
    layout->addWidget(contentSplitView_, 1);
    layout->addWidget(commitViewContainer_, 1);

    // The new order's first page waits for the whole history where no commit graph holds it: the
    // list shows a spinner until that page, or the end of a refresh that brought none.
    auto* reordering = new BusyIndicator(tableView_->viewport());
    reordering->setAccessibleName(tr("Reordering"));
    reordering->hide();
    // Stops the spinner once the shown revisions have the order the preference asks for, or when
    // no refresh is running any more. A page that still has the old order leaves it turning while
    // a refresh runs.
    const auto reordered = [this, reordering] {
        const RepositoryDataPtr data = document_->repositoryData();
        const bool topological = UserDefaults::standard().value(PreferenceKey::useTopologicalCommitOrder);
        if ((data && data->revisionStorage && data->revisionStorage->topoOrder() == topological)
            || !document_->refreshRepositoryCommand()->activeRefreshJob())
            reordering->setRunning(false);
    };
    connect(document_, &RepositoryDocument::repositoryDataUpdated, reordering, reordered);
    // A refresh may end without new data, so the job queue is watched as well. The queued
    // connection runs the test later from the event loop, not in the middle of the queue's own
    // change.
    if (document_->jobQueue())
        connect(document_->jobQueue().get(), &JobQueue::jobsChanged, reordering, [reordered, reordering] {
            if (reordering->isVisible())
                reordered();
        }, Qt::QueuedConnection);
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this, reordering](const QString& key) {
        if (key == PreferenceKey::useTopologicalCommitOrder.key) {
            refreshAll();
            // Without a refresh under way there is nothing to wait for, so no spinner is started.
            if (!document_->refreshRepositoryCommand()->activeRefreshJob())
                return;
            // Keeps 8 pixels to the right and upper edges: with a viewport 800 wide and a spinner
            // 16 wide, x is 776.
            reordering->move(tableView_->viewport()->width() - reordering->width() - 8, 8);
            reordering->setRunning(true);
            reordering->raise();
        } else if (key == PreferenceKey::compactBranchLabels.key)
            document_->setRepositoryData(document_->repositoryData(), RefreshSelection::keep());
    });
}

// Defined here because the unique_ptr members need their complete types to be destroyed.
RepositoryController::~RepositoryController() = default;

// Needs tableView_, so the constructor calls it after creating the table. Several signals carry a
// pointer that the slot fills with its answer. That works only with direct connections, as the
// sender reads the answer right after emitting.
void RepositoryController::installRevisionListHandlers()
{
    revisionListInput_ = std::make_unique<RevisionListInput>(*this);
    revisionDragAndDrop_ = std::make_unique<RevisionDragAndDrop>(*this);
    // The view and its closures go with this controller, so they may hold it plainly.
    connect(tableView_, &RevisionTableView::rowDoubleClicked, this, [this](int row) { revisionListInput_->handleDoubleClick(row); });
    connect(tableView_, &RevisionTableView::keyPressed, this,
            [this](QKeyEvent* event, bool* taken) { *taken = revisionListInput_->handleKeyDown(event); });
    connect(tableView_, &RevisionTableView::rowDragRequested, this,
            [this](int row, QMimeData** data) { *data = revisionDragAndDrop_->rowDragData(row); });
    connect(tableView_, &RevisionTableView::rowDropCheckRequested, this,
            [this](int row, bool* allowed) { *allowed = revisionDragAndDrop_->validateDrop(row); });
    connect(tableView_, &RevisionTableView::rowDropRequested, this,
            [this](const QMimeData* data, int row, RevisionTableView::DropPosition position, bool* taken) {
                *taken = revisionDragAndDrop_->acceptDrop(data, row, position);
            });
    // These two handle drags over the controller's own widget; the ones above handle drags over
    // the table's rows.
    connect(this, &DragOperationHostView::dragCheckRequested, this,
            [this](const QDropEvent& event, Qt::DropAction* action) { *action = revisionDragAndDrop_->draggingEntered(event); });
    connect(this, &DragOperationHostView::dropRequested, this,
            [this](const QDropEvent& event, bool* taken) { *taken = revisionDragAndDrop_->performDrop(event); });
    connect(tableView_, &RevisionTableView::branchCheckoutRequested, this,
            [this](const std::shared_ptr<const Branch>& branch) {
                if (revisionListActions_)
                    revisionListActions_->checkoutBranch(this, branch);
            });
}

// isHidden() reads the widget's own flag. Unlike isVisible(), it gives the right answer even while
// the tab or its window is not on screen.
bool RepositoryController::isCommitViewHidden() const
{
    return commitViewContainer_->isHidden();
}

// The view on screen gets its part first: the data for the revision list, the status for the
// commit view.
void RepositoryController::refreshAll(bool userRequested)
{
    document_->refreshAll(isCommitViewHidden(), userRequested);
}

void RepositoryController::refreshAllAfterRunning()
{
    document_->refreshRepositoryCommand()->executeAfterRunning(document_, isCommitViewHidden());
}

// Turns the request into target commits, reloads the rows and then selects the targets. The order
// matters: the commits to keep are taken from the table before the reload replaces its rows.
void RepositoryController::showRepositoryData(const RefreshSelection& requested)
{
    // For the rest of a walk whose first page was shown, an existing selection wins; if nothing is
    // selected, the request applies as it stands.
    const RefreshSelection selection = requested.unlessSelected && !tableView_->selectedCommits().isEmpty()
        ? RefreshSelection::keep()
        : requested;
    QList<Sha> targets;
    const bool keep = selection.kind == RefreshSelection::Kind::keep;
    if (selection.kind == RefreshSelection::Kind::revisions)
        targets = QList<Sha>(selection.revisions.begin(), selection.revisions.end());
    else if (keep)
        targets = tableView_->selectedCommits();
    // Keeping an empty selection falls back to HEAD, as on a first load. An empty list of
    // requested revisions does not, and selects nothing.
    const bool selectHead = targets.isEmpty() && selection.kind != RefreshSelection::Kind::revisions;

    const RepositoryDataPtr& data = document_->repositoryData();
    // Without data the list is reloaded from the empty repository, so no rows of earlier data
    // remain.
    const RepositoryData& shown = data ? *data : *RepositoryData::empty();
    revisionsDataSource_->reload(shown, shown.revisionStorage, document_->gitModule(), document_->jobQueue());
    if (!data)
        return;
    if (selectHead) {
        // There may be no HEAD commit, as in a new repository; the targets then stay empty.
        if (const std::optional<Sha> head = RepositoryReferences::headSha(data.get()))
            targets = {*head};
    }
    // A kept selection does not scroll, so a refresh in the background leaves the user's place in
    // the list alone.
    restoreSelection(targets, !keep);
}

void RepositoryController::restoreSelection(const QList<Sha>& commits, bool scroll)
{
    tableView_->selectCommits(commits);
    const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
    // Asks the graph whether any target has a row at all, so the list does not jump when none of
    // the commits is loaded.
    const bool foundTarget = !revisionsDataSource_->visualGraph()->rows(commits).empty();
    // selectedRows() promises no order. Model indexes compare by row first, so the smallest is the
    // topmost selected row.
    if (scroll && foundTarget && !rows.isEmpty())
        tableView_->scrollTo(*std::min_element(rows.begin(), rows.end()));
}

void RepositoryController::showSelectedRevisions()
{
    if (!document_->gitModule())
        return;
    QList<int> rows;
    for (const QModelIndex& index : tableView_->selectionModel()->selectedRows())
        rows.append(index.row());
    // An emptied selection emits nothing, so the listeners keep the last target they were given.
    if (rows.isEmpty())
        return;
    // Sorted so that the target does not depend on the order of the clicks. Selecting row 9 and
    // then row 4 gives the range from the commit in row 4 to the one in row 9.
    std::sort(rows.begin(), rows.end());
    std::vector<Sha> shas;
    for (int row : rows) {
        revisionsDataSource_->ensureDecoration(row);
        shas.push_back(revisionsDataSource_->visualGraph()->sha(row));
    }
    // One commit is shown by itself and two as a range; three or more go out as the whole list
    // together with the topmost one.
    std::shared_ptr<const RevisionDiffTarget> target;
    if (shas.size() == 1)
        target = std::make_shared<RevisionDiffTarget::Revision>(shas[0]);
    else if (shas.size() == 2)
        target = std::make_shared<RevisionDiffTarget::Range>(shas[0], shas[1]);
    else
        target = std::make_shared<RevisionDiffTarget::MultipleRevisions>(shas[0], shas);
    emit selectedRevisionsShown(target);
}

void RepositoryController::expandMerge(const Sha& merge)
{
    setMergeCollapsed(merge, false);
}

void RepositoryController::collapseMerge(const Sha& merge)
{
    setMergeCollapsed(merge, true);
}

// Both directions end here. The table needs the data, the module and the job queue for this, so
// without any one of them the merge stays as it is.
void RepositoryController::setMergeCollapsed(const Sha& merge, bool collapsed)
{
    if (!document_->jobQueue() || !document_->repositoryData() || !document_->gitModule())
        return;
    tableView_->setMergeCollapsed(merge, collapsed, *document_->repositoryData(), document_->gitModule(), document_->jobQueue());
}

void RepositoryController::selectRevision(const Sha& sha, const std::optional<QString>& file, bool makeFirstResponder)
{
    // The span lets a single commit pass as a list of one without a copy.
    const std::vector<int64_t> rows = revisionsDataSource_->visualGraph()->rows(std::span(&sha, 1));
    if (!rows.empty()) {
        tableView_->selectRowsAndScroll(rows);
        if (makeFirstResponder)
            tableView_->setFocus();
    } else if (!file && document_->gitModule()) {
        // The commit has no row to select, so it goes to the details directly. A call that names a
        // file skips this and sends only the file request below.
        emit selectedRevisionsShown(std::make_shared<RevisionDiffTarget::Revision>(sha));
    }
    // Comes after the selection, which has already sent out its commit, so the file request
    // follows the commit it belongs to.
    if (file)
        emit detailsFileRequested(*file);
}

// Unlike selectRevision(), this brings the revision list back from behind the commit view, but
// only when at least one commit has a row. Several commits without any row change nothing.
void RepositoryController::selectRevisions(const QList<Sha>& shas, bool makeFirstResponder)
{
    const std::vector<int64_t> rows = revisionsDataSource_->visualGraph()->rows(shas);
    if (rows.empty()) {
        // One commit the list does not show (past the loaded commits, or filtered out) still
        // shows in the details, so the click that asked for it is not lost.
        if (shas.size() == 1 && document_->gitModule())
            emit selectedRevisionsShown(std::make_shared<RevisionDiffTarget::Revision>(shas.first()));
        return;
    }
    showRevisionList(makeFirstResponder);
    tableView_->selectRowsAndScroll(rows);
    // Needed besides the argument above, because showRevisionList() returns before moving the
    // focus when the list is already shown.
    if (makeFirstResponder)
        tableView_->setFocus();
}

// Rows outside the graph and commits with fewer than two parents are ignored, so the key or menu
// behind it may pass any row.
void RepositoryController::collapse(int row)
{
    const RevisionVisualGraph& graph = *revisionsDataSource_->visualGraph();
    if (row >= 0 && row < graph.rowCount() && graph.parents(row).size() > 1)
        collapseMerge(graph.sha(row));
}

void RepositoryController::expand(int row)
{
    const RevisionVisualGraph& graph = *revisionsDataSource_->visualGraph();
    if (row >= 0 && row < graph.rowCount() && graph.parents(row).size() > 1)
        expandMerge(graph.sha(row));
}

void RepositoryController::enableCollapseAllMode()
{
    setCollapseAllMode(true);
}

void RepositoryController::disableCollapseAllMode()
{
    setCollapseAllMode(false);
}

void RepositoryController::toggleShowFirstParent()
{
    setCollapseAllMode(!revisionsDataSource_->collapseAllMode);
}

// collapsedRevisions is emptied whichever way the mode is switched, so entries made under the
// former mode do not carry over. Setting the same data again then rebuilds the rows and keeps the
// selection.
void RepositoryController::setCollapseAllMode(bool enabled)
{
    revisionsDataSource_->collapseAllMode = enabled;
    revisionsDataSource_->collapsedRevisions.clear();
    document_->setRepositoryData(document_->repositoryData(), RefreshSelection::keep());
}

void RepositoryController::layoutRevisionList(bool focusTable)
{
    // Applies the new heights at once instead of waiting for the event loop to handle the layout
    // request.
    if (QLayout* revisionListLayout = revisionListContainer_->layout())
        revisionListLayout->activate();
    if (focusTable)
        tableView_->setFocus();
}

void RepositoryController::toggleFindPanel()
{
    // The commit view is a feature of its own: its file lists' filter is shown by name.
    if (contentSplitView_->isHidden()) {
        if (commitView_)
            QMetaObject::invokeMethod(commitView_, "showFilterPanel");
        return;
    }
    contextSearchBarView_->setBarVisible(true);
    contextSearchBarView_->updateVisibility();
}

void RepositoryController::showCommitView(bool focusCommitMessage)
{
    // The commit view is made by the tab's factory on first use and kept afterwards. Without a
    // factory the empty container is shown.
    if (!commitView_ && views_.commitView) {
        commitView_ = views_.commitView(this);
        commitViewContainer_->layout()->addWidget(commitView_);
    }
    // The keys move before the list hides: Qt would hand them to the toolbar's first button on the
    // way, and a reader would hear it.
    commitViewContainer_->show();
    // Has to follow show(), because giveKeysToShownView() chooses the view by the container's
    // hidden flag.
    giveKeysToShownView(focusCommitMessage);
    contentSplitView_->hide();
    // Marks only the working copy, and the status is read first. Other bits still set from earlier
    // are served after it.
    document_->invalidatedSubdomains.insert(Subdomain::workingCopy);
    document_->refresh(RefreshSelection::keep(), false);
    emit contentViewShown(false);
}

// If the commit view is missing or has no takeFocus(bool), invokeMethod does not succeed and the
// container takes the focus, so the keys do not stay with the list about to be hidden.
void RepositoryController::giveKeysToShownView(bool commitMessage)
{
    if (isCommitViewHidden()) {
        tableView_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The commit view is a feature of its own: it takes the keys by name.
    if (!commitView_ || !QMetaObject::invokeMethod(commitView_, "takeFocus", Q_ARG(bool, commitMessage)))
        commitViewContainer_->setFocus();
}

// Falls back to the container when there is no commit view or it does not answer to readingPanes.
QList<QWidget*> RepositoryController::commitViewPanes() const
{
    QList<QWidget*> panes;
    if (!commitView_ || !QMetaObject::invokeMethod(commitView_, "readingPanes", Q_RETURN_ARG(QList<QWidget*>, panes)))
        panes = {commitViewContainer_};
    return panes;
}

void RepositoryController::showRevisionList(bool takeFocus)
{
    // When the list is already shown, nothing is refreshed, focused or announced again.
    if (commitViewContainer_->isHidden() && !contentSplitView_->isHidden())
        return;
    // The keys move before the commit view hides, as in showCommitView().
    contentSplitView_->show();
    if (takeFocus)
        tableView()->setFocus();
    commitViewContainer_->hide();
    // Passes true outright, because the list is now on screen and needs its data first.
    document_->refreshAll(true);
    emit contentViewShown(true);
}

// The flag is kept on the document and not saved in the settings. It is switched before the
// refresh, which copies it when it starts.
void RepositoryController::toggleShowReflog()
{
    document_->showReflogInRevisionList = !document_->showReflogInRevisionList;
    refreshAll();
}

// Without a module nothing is toggled, though the refresh is still asked for.
void RepositoryController::toggleHideTags()
{
    toggleSavedSetting(document_->gitModule(), &RepositorySettings::Values::hideTags);
    refreshAll();
}

void RepositoryController::toggleHideStashes()
{
    toggleSavedSetting(document_->gitModule(), &RepositorySettings::Values::hideStashes);
    refreshAll();
}

} // namespace krel
