/*
 * Connects the search bar to one background search at a time and feeds what it finds back into the
 * revision list. A request cancels the running job and schedules a new one. The job posts each
 * part, or the error, to the GUI thread, where apply() or fail() updates the marks, the count and
 * the Commit tab. `activeSearchJob_` decides which posts still count: one whose monitor is not the
 * active job's is dropped on arrival. Stepping reads the marks held by the data source, so it
 * works before the last part is in.
 */
#include "Search/ContextSearchController.h"

#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "RevisionList/Search/ContextSearchBarView.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

namespace krel {

namespace {

// Runs `work` on the GUI thread while the controller lives.
void onMainThread(QPointer<ContextSearchController> self, std::function<void(ContextSearchController&)> work)
{
    // `self` is tested when the queued call runs, not when it is posted, since the controller may
    // be destroyed in between.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, work = std::move(work)] {
            if (self)
                work(*self);
        },
        Qt::QueuedConnection);
}

} // namespace

ContextSearchController::ContextSearchController(RepositoryController* repositoryController,
                                                 RevisionDetailsController* details)
    : QObject(repositoryController)
    , repositoryController_(repositoryController)
    , bar_(repositoryController->contextSearchBarView())
    , details_(details)
{
    setObjectName(QStringLiteral("contextSearchController"));
    connect(bar_, &ContextSearchBarView::searchRequested, this, &ContextSearchController::refreshContextSearch);
    // Stepping with the bar leaves out the selected row; apply() passes true instead, so that a
    // selected row that matches stays selected.
    connect(bar_, &ContextSearchBarView::nextMatchRequested, this, [this] { selectNextContextSearchMatch(false); });
    connect(bar_, &ContextSearchBarView::previousMatchRequested, this,
            &ContextSearchController::selectPreviousContextSearchMatch);
}

void ContextSearchController::refreshContextSearch(const std::optional<QString>& searchString)
{
    // Comes before every early return, so a reset also stops the search under way.
    cancelActiveSearch();
    RevisionsDataSource& source = repositoryController_->revisionsDataSource();
    const GitModulePtr& gitModule = repositoryController_->document()->gitModule();
    const RepositoryDataPtr& data = repositoryController_->document()->repositoryData();
    if (!gitModule || !data || !searchString) {
        // The cancelled search can no longer clear its own busy sign, as its posts are dropped, so
        // the reset does it here.
        bar_->setBusy(false);
        bar_->updateMatchesCount(std::nullopt);
        setCommitTabSearchString(details_, std::nullopt);
        source.setContextSearch(std::nullopt);
        return;
    }
    const std::shared_ptr<JobQueue>& queue = repositoryController_->document()->jobQueue();
    if (!queue)
        return;

    const QString text = *searchString;
    // Without a selection the search starts at the top row.
    const int64_t start = selectedRow().value_or(0);
    const QList<ReferencePtr> references = data->references ? data->references->items() : QList<ReferencePtr>();
    // The job works on what it captures here, on the GUI thread. It uses `self` only to post back,
    // so later changes to `sliceSizes` affect the next search alone.
    auto job = std::make_shared<Job>(
        "Context search '" + text + "'", uint8_t(0),
        [self = QPointer(this), gitModule, graph = source.visualGraph(), references, text, start,
         sizes = sliceSizes](const std::shared_ptr<JobMonitor>& monitor) {
            // Only the search that is still the active one reaches the bar and the list.
            auto whileActive = [self, monitor](std::function<void(ContextSearchController&)> work) {
                // The test belongs inside the posted call: a part may already be queued when a
                // newer search starts, and would otherwise mix its matches into the new ones. The
                // monitor identifies the search, as the job's function holds no pointer to its own
                // job.
                onMainThread(self, [monitor, work = std::move(work)](ContextSearchController& controller) {
                    if (controller.activeSearchJob_ && controller.activeSearchJob_->monitor() == monitor
                        && !monitor->isCanceled())
                        work(controller);
                });
            };
            whileActive([](ContextSearchController& controller) { controller.bar_->setBusy(true); });
            const auto result = ContextSearchRun::run(
                *gitModule, text, *graph, start, ContextSearchRun::referenceCommits(references, text), monitor,
                sizes, [&](ContextSearchRun::Part part) {
                    whileActive([text, part = std::move(part)](ContextSearchController& controller) mutable {
                        controller.apply(text, std::move(part));
                    });
                });
            // Success needs nothing more, since the part marked last ends the search in apply(). A
            // cancelled run is not reported as an error.
            if (result.ok() || result.error().kind == ResultError::Kind::canceled)
                return;
            logError(QStringLiteral("Context search '%1' failed: %2").arg(text, result.error().description()));
            whileActive([text, error = result.error()](ContextSearchController& controller) {
                controller.fail(text, error);
            });
        });
    // Set before scheduling, so that the job's posts find it as the active one.
    activeSearchJob_ = job;
    queue->schedule(job);
}

void ContextSearchController::apply(const QString& searchString, ContextSearchRun::Part part)
{
    RevisionsDataSource& source = repositoryController_->revisionsDataSource();
    if (part.first) {
        setCommitTabSearchString(details_, searchString);
        source.setContextSearch(RevisionContextSearch{searchString, QSet<Sha>(part.matches.begin(), part.matches.end())});
    } else {
        source.addContextSearchMatches(part.matches);
    }
    // Counted from the merged set rather than summed over the parts, so a commit reported twice
    // counts once.
    const auto& search = source.contextSearch();
    bar_->updateMatchesCount(search ? int(search->matches.size()) : 0);
    // Must follow the merge above, because the step looks the match up in the data source. A run
    // sets this flag on one part at most, so later parts don't move the selection again.
    if (part.firstMatchFromStartKnown)
        selectNextContextSearchMatch(true);
    // The job is forgotten before the signal goes out, so a listener sees no active search and may
    // start the next one.
    if (part.last) {
        activeSearchJob_.reset();
        bar_->setBusy(false);
        emit searchFinished();
    }
}

void ContextSearchController::fail(const QString& searchString, const ResultError& error)
{
    // Parts that arrived before the failure lose their marks too, and the count is hidden rather
    // than left at a partial number. The Commit tab still highlights the text.
    activeSearchJob_.reset();
    bar_->setBusy(false);
    bar_->updateMatchesCount(std::nullopt);
    setCommitTabSearchString(details_, searchString);
    repositoryController_->revisionsDataSource().setContextSearch(std::nullopt);
    repositoryController_->document()->showError(error);
    emit searchFinished();
}

void ContextSearchController::cancelActiveSearch()
{
    // Cancelling asks the worker to stop; the reset below makes posts already in the queue fail
    // the active-job test.
    if (activeSearchJob_)
        activeSearchJob_->monitor()->cancel();
    activeSearchJob_.reset();
}

void setCommitTabSearchString(RevisionDetailsController* details, const std::optional<QString>& searchString)
{
    // The controller's pointer to the details pane becomes null when the pane is destroyed, so
    // null is an ordinary case here.
    if (!details || !details->summaryTab())
        return;
    details->summaryTab()->searchString = searchString;
    details->summaryTab()->refresh();
}

std::optional<int64_t> ContextSearchController::selectedRow() const
{
    const RevisionTableView* table = repositoryController_->tableView();
    // The current row can be unselected, for example after it was toggled off, so it counts only
    // when it is also selected.
    const QModelIndex current = table->selectionModel()->currentIndex();
    if (current.isValid() && table->selectionModel()->isRowSelected(current.row()))
        return current.row();
    const QList<int> rows = table->selectedRowNumbers();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void ContextSearchController::selectRow(int64_t row)
{
    RevisionTableView* table = repositoryController_->tableView();
    table->selectRowsAndScroll({row});
    // The keys stay in the field: the match is read out from there.
    accessibility::announce(bar_, table->currentIndex().siblingAtColumn(0).data(Qt::AccessibleTextRole).toString());
}

void ContextSearchController::selectPreviousContextSearchMatch()
{
    const RevisionsDataSource& source = repositoryController_->revisionsDataSource();
    // Row 0 stands for both no selection and the top row; neither has anything above it to step
    // to.
    const int64_t start = selectedRow().value_or(0);
    if (!source.contextSearch() || start == 0)
        return;
    const RevisionVisualGraph& graph = *source.visualGraph();
    // The selected row is limited to the graph's size before the walk up: with row 12 selected and
    // 10 rows in the graph, the first row tested is 9. There is no wrap to the bottom.
    for (int64_t row = std::min(start, graph.rowCount()) - 1; row >= 0; --row) {
        if (source.contextSearch()->matches.contains(graph.sha(row))) {
            selectRow(row);
            return;
        }
    }
}

void ContextSearchController::selectNextContextSearchMatch(bool includingCurrent)
{
    // No selection counts as row 0. When no match is found the selection stays where it is.
    const int64_t start = selectedRow().value_or(0);
    if (const auto row = repositoryController_->revisionsDataSource().nextContextSearchMatch(start, includingCurrent))
        selectRow(*row);
}

} // namespace krel
