/*
 * Shows a spinner while a job walks the merge's history, then either the rows or a line of text.
 * The constructor lays out the widgets, makes its own variant of the repository's data and starts
 * the load. The job's result goes into data_ and then into the data source that the table model
 * reads, and the popover's height follows from the row count. Expanding or collapsing a merge
 * later works on that same data_, so it has no effect until the load has delivered.
 */
#include "RevisionDetails/Popovers/RevisionGraphTooltipController.h"

#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Repository/RepositoryStashes.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "Widgets/Views/BusyIndicator.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace krel {

RevisionGraphTooltipController::RevisionGraphTooltipController(RepositoryController* repositoryController,
                                                               const Sha& sha, QWidget* parent)
    : MouseTrackingView(parent)
    , repositoryController_(repositoryController)
    , sha_(sha)
    , load_(this)
    , busyIndicator_(new BusyIndicator(this))
    , textField_(new QLabel(this))
    , tableView_(new RevisionTableView(this))
    , tableModel_(new RevisionTableModel(revisionsDataSource_, this))
{
    busyIndicator_->setFixedSize(16, 16);
    textField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textField_->setWordWrap(true);
    textField_->setAlignment(Qt::AlignCenter);
    tableView_->setRevisionModel(tableModel_);
    tableView_->horizontalHeader()->hide();
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView_->setDragEnabled(false);
    tableView_->setAcceptDrops(false);
    tableView_->horizontalHeader()->resizeSection(RevisionTableModel::Author, 22);
    tableView_->horizontalHeader()->resizeSection(RevisionTableModel::Date, 130);
    tableView_->setColumnHidden(RevisionTableModel::ShaColumn, true);
    // The subject column's delegate only reports clicks on a merge; both directions end in
    // setMergeCollapsed(), which has the data needed to change the rows.
    connect(tableView_->subjectDelegate(), &RevisionSubjectDelegate::mergeExpandRequested, this,
            [this](const Sha& merge) { setMergeCollapsed(merge, false); });
    connect(tableView_->subjectDelegate(), &RevisionSubjectDelegate::mergeCollapseRequested, this,
            [this](const Sha& merge) { setMergeCollapsed(merge, true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(busyIndicator_, 0, Qt::AlignCenter);
    layout->addWidget(textField_);
    layout->addWidget(tableView_);
    setFixedWidth(popoverWidth);
    // The height for the spinner and for a text; it is replaced by updateHeight() once rows have
    // arrived.
    setFixedHeight(75);
    textField_->hide();
    tableView_->hide();
    busyIndicator_->startAnimation();

    const RepositoryDataPtr data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    if (!data || !repositoryController_->document()->gitModule() || !repositoryController_->document()->commitGraphCache() ||
        !repositoryController_->document()->jobQueue()) {
        // Nothing would ever arrive.
        showText(tr("Not available"));
        return;
    }
    // A copy, because the references, stashes and revision storage set below are meant for this
    // list alone; the document's own data stays as it is.
    auto popoverData = std::make_shared<RepositoryData>(*data);
    if (data->references) {
        // The merge is the list's HEAD, drawn as such, and no branch is active.
        const auto& storage = data->references->referenceStorage();
        popoverData->references =
            std::make_shared<const RepositoryReferences>(storage->replacingHead(sha_), QStringList(), QStringList(),
                                                         QStringList(), false);
    }
    // An empty stash list and the switch turned off keep stashes out of the rows.
    popoverData->stashes = std::make_shared<const RepositoryStashes>(std::vector<std::shared_ptr<const StashRevision>>());
    popoverData->showStashesInRevisionList = false;
    data_ = popoverData;
    const GitModulePtr module = repositoryController_->document()->gitModule();
    // The job's function captures the module, cache and sha by value and not `this`, so it touches
    // no widget while it walks. The second function does use `this`, which is why the load is
    // cancelled on closing and on destruction.
    load_.start<GitResult<RevisionStoragePtr>>(
        repositoryController_->document()->jobQueue(), "Get Revision Storage '" + sha_.hexString() + "'",
        [module, cache = repositoryController_->document()->commitGraphCache(), sha = sha_](
            const std::shared_ptr<JobMonitor>& monitor) -> GitResult<RevisionStoragePtr> {
            auto walk = BtRevisionWalk::ofCommit(module->mainGitDirectory(), sha, *cache, monitor);
            if (!walk.ok())
                return walk.error();
            // An empty result means the walk gave no storage; it is turned into an error so that
            // the popover shows a text instead of an empty list.
            if (auto storage = walk.value().storage(true, false))
                return *storage;
            return ResultError(ResultError::Kind::btError, QStringLiteral("Too many commits"));
        },
        [this, module](GitResult<RevisionStoragePtr> result) {
            busyIndicator_->stopAnimation();
            busyIndicator_->hide();
            if (!result.ok()) {
                showText(QStringLiteral("Error: ") + result.error().description());
                return;
            }
            data_->revisionStorage = result.value();
            // In this mode merges start collapsed and the set names the exception, so the merge
            // itself is open. Both are set before reload() is handed the data.
            revisionsDataSource_.collapseAllMode = true;
            revisionsDataSource_.collapsedRevisions = {sha_};
            // The controller may have gone while the job ran, hence the second test of the guarded
            // pointer.
            revisionsDataSource_.reload(*data_, data_->revisionStorage, module,
                                        repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr);
            tableView_->show();
            // Comes after reload(), since the height is computed from the data source's row count.
            updateHeight();
            emit loaded();
        });
}

RevisionGraphTooltipController::~RevisionGraphTooltipController()
{
    load_.cancel();
}

void RevisionGraphTooltipController::closeEvent(QCloseEvent* event)
{
    // Closing a widget need not delete it, so the walk is stopped here and not left to the
    // destructor.
    load_.cancel();
    MouseTrackingView::closeEvent(event);
}

// Used both before a load has begun and after one has failed, so it stops the spinner itself. The
// height is left unchanged, and the text is held to 600 - 40 = 560 in width.
void RevisionGraphTooltipController::showText(const QString& text)
{
    busyIndicator_->stopAnimation();
    busyIndicator_->hide();
    tableView_->hide();
    textField_->setMaximumWidth(popoverWidth - 40);
    textField_->setText(text);
    textField_->show();
    emit loaded();
}

int RevisionGraphTooltipController::listHeight() const
{
    // The count is limited before it is narrowed to int. With rows of 22, three rows give 3 * 22 +
    // 10 = 76, and fifty give 10 * 22 + 10 = 230 and scroll.
    const int rows = int(std::min<int64_t>(revisionsDataSource_.rowCount(), maximumVisibleRows));
    return rows * RevisionTableView::rowHeight + 10;
}

void RevisionGraphTooltipController::updateHeight()
{
    setFixedHeight(listHeight());
}

void RevisionGraphTooltipController::setMergeCollapsed(const Sha& merge, bool collapsed)
{
    // The storage is null until the load has succeeded, so a request made earlier is ignored.
    if (!data_ || !data_->revisionStorage || !repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    tableView_->setMergeCollapsed(merge, collapsed, *data_, repositoryController_->document()->gitModule(),
                                  repositoryController_->document()->jobQueue());
}

} // namespace krel
