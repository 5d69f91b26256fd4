/*
 * Lists a repository's LFS files with their lock owners, and locks or unlocks the selected ones.
 * The first show reads the file paths, and their arrival starts a load of the locks, which merges
 * both into the table. Git runs in jobs that work on copies and post their results to the GUI
 * thread, where the sheet's members are changed. A lock or unlock job ends by loading the locks
 * again, and a newer load cancels the one before it.
 */
#include "Commands/Lfs/Status/GitLfsStatusController.h"

#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Lfs/LfsLocks.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Commands/Lfs/Status/LfsFilesModel.h"
#include "Sheets/ErrorWindowController.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace krel {

namespace {

// Hands `value` to `deliver` on the GUI thread while the sheet exists.
template <class T>
void post(QPointer<GitLfsStatusController> sheet, T value, std::function<void(GitLfsStatusController&, T&)> deliver)
{
    // The application object is the receiver because the sheet may already be destroyed when a job
    // finishes. The pointer is tested inside the queued call, on the thread that owns the sheet,
    // so it cannot vanish between the test and the use.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [sheet, value = std::move(value), deliver]() mutable {
        if (sheet)
            deliver(*sheet, value);
    }, Qt::QueuedConnection);
}

// What one locks job brings back. The files are filled even when the locks failed, and the monitor
// tells whether a newer load has replaced this one.
struct LocksLoad {
    GitResult<QMap<QString, QString>> locks;
    std::vector<LfsFile> files;
    std::shared_ptr<JobMonitor> monitor;
};

} // namespace

GitLfsStatusController::GitLfsStatusController(GitModulePtr gitModule, QWidget* parent)
    : KrelSheetController(parent), gitModule_(std::move(gitModule)), model_(new LfsFilesModel(this))
{
    setWindowTitle(tr("Git LFS Status"));
    createStatusRow();
    submitButton->hide();
    // The filter's clear action closes the sheet as well; this is the visible way out.
    cancelButton->setText(tr("Close"));
    filterTextField = new FilterTextField(contentView());
    filterTextField->setPlaceholderString(tr("Filter"));
    tableView = new QTableView(contentView());
    tableView->setAccessibleName(tr("LFS Files"));
    tableView->setModel(model_);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->verticalHeader()->hide();
    tableView->verticalHeader()->setDefaultSectionSize(22);
    tableView->horizontalHeader()->setSectionResizeMode(LfsFilesModel::pathColumn, QHeaderView::Stretch);
    tableView->horizontalHeader()->setSectionResizeMode(LfsFilesModel::ownerColumn, QHeaderView::Interactive);
    tableView->setMinimumSize(560, 320);
    lockButton = new QPushButton(tr("Lock"), contentView());
    unlockButton = new QPushButton(tr("Unlock"), contentView());
    auto* column = new QVBoxLayout(contentView());
    column->setContentsMargins(20, 20, 20, 12);
    column->addWidget(filterTextField);
    column->addWidget(tableView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(lockButton);
    buttons->addWidget(unlockButton);
    column->addLayout(buttons);

    connect(lockButton, &QPushButton::clicked, this, &GitLfsStatusController::lockSelected);
    connect(unlockButton, &QPushButton::clicked, this, &GitLfsStatusController::unlockSelected);
    connect(filterTextField, &FilterTextField::filterTextFieldDidChange, this, &GitLfsStatusController::reloadFiles);
    connect(filterTextField, &FilterTextField::filterTextFieldDidCancel, this, [this] {
        // Cancelling the filter closes the sheet only when the field is empty; with text such as
        // "psd" still in it, the sheet stays open.
        if (filterTextField->textField()->text().isEmpty()) {
            result = KrelSheetResult::success();
            endSheet();
        }
    });
}

void GitLfsStatusController::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    // A widget can be shown more than once, but the file list is read only for the first time.
    if (!started_) {
        started_ = true;
        loadFiles();
    }
}

QStringList GitLfsStatusController::selectedPaths() const
{
    QList<int> rows;
    for (const QModelIndex& index : tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no row order, so rows picked as 4, 1 are sorted to 1, 4 and the
    // paths follow the table.
    std::ranges::sort(rows);
    QStringList paths;
    for (int row : rows)
        paths.append(model_->file(row).path);
    return paths;
}

void GitLfsStatusController::loadFiles()
{
    const std::shared_ptr<JobQueue> queue = gitModule_ ? jobQueue() : nullptr;
    if (!queue)
        return;
    setStatus(SheetStatus::inProgress, tr("Loading LFS files…"));
    QPointer<GitLfsStatusController> self(this);
    queue->schedule(std::make_shared<Job>(QStringLiteral("LFS Locks"), 0,
                                          [self, module = gitModule_](const std::shared_ptr<JobMonitor>& monitor) {
        // The listing runs in the job, before the post; only its result crosses to the GUI thread.
        // If it fails, the locks are not loaded.
        post<GitResult<QStringList>>(self, git::lfs::listFiles(*module, monitor),
                                     [](GitLfsStatusController& sheet, GitResult<QStringList>& paths) {
            sheet.hideStatus();
            if (!paths.ok()) {
                sheet.showError(paths.error(), false);
                return;
            }
            sheet.lfsFilePaths_ = paths.value();
            sheet.refresh(false);
        });
    }));
}

void GitLfsStatusController::refresh(bool keepInput)
{
    // Reloads the locks only; the file paths from the first load are reused.
    if (!keepInput)
        loadLocks(true);
}

void GitLfsStatusController::loadLocks(bool reportFailure)
{
    const std::shared_ptr<JobQueue> queue = gitModule_ ? jobQueue() : nullptr;
    if (!queue)
        return;
    // Cancelling and delivering both happen on the GUI thread, so even a result already queued by
    // the older job is seen as cancelled and dropped.
    if (activeRefreshLocksJob_)
        activeRefreshLocksJob_->monitor()->cancel();
    setStatus(SheetStatus::inProgress, tr("Refreshing LFS locks…"));
    QPointer<GitLfsStatusController> self(this);
    // The merge and the sort of a large list happen here, not on the GUI thread.
    auto job = std::make_shared<Job>(QStringLiteral("LFS Locks"), 0,
                                     [self, module = gitModule_, paths = lfsFilePaths_, lastLocks = lfsLocks_,
                                      reportFailure](const std::shared_ptr<JobMonitor>& monitor) {
        LocksLoad load{git::lfs::locks(*module, monitor), {}, monitor};
        // A remote without a locks service (a local or file remote) still has its LFS files listed.
        load.files = LfsFilesModel::merged(paths, load.locks.ok() ? load.locks.value() : lastLocks);
        post<LocksLoad>(self, std::move(load), [reportFailure](GitLfsStatusController& sheet, LocksLoad& loaded) {
            // A newer load replaced this one.
            if (loaded.monitor->isCanceled())
                return;
            // Past the check above, this load is the current one, so there is nothing left for a
            // later load to cancel.
            sheet.activeRefreshLocksJob_.reset();
            sheet.hideStatus();
            sheet.showFiles(std::move(loaded.files));
            if (!loaded.locks.ok()) {
                if (reportFailure)
                    sheet.showError(loaded.locks.error(), false);
                // The last good locks stay stored for the next merge, and locksLoaded is not
                // emitted.
                return;
            }
            sheet.lfsLocks_ = loaded.locks.value();
            emit sheet.locksLoaded();
        });
    });
    // Kept so that the next load can cancel this one.
    activeRefreshLocksJob_ = job;
    queue->schedule(job);
}

void GitLfsStatusController::reloadFiles()
{
    showFiles(std::nullopt);
}

void GitLfsStatusController::showFiles(std::optional<std::vector<LfsFile>> files)
{
    // The selection is remembered by path, because new files or another filter can give the same
    // file a different row. It has to be read before the model changes. Without new files, only
    // the filter is applied again.
    const QStringList selected = selectedPaths();
    if (files)
        model_->setFiles(std::move(*files));
    model_->setFilter(filterTextField->textField()->text());
    QItemSelection selection;
    for (int row : model_->rowsOf(selected))
        selection.select(model_->index(row, 0), model_->index(row, LfsFilesModel::columnCount_ - 1));
    // Replaces in one step whatever selection the model change left behind.
    tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void GitLfsStatusController::lockSelected()
{
    scheduleLockJob(true);
}

void GitLfsStatusController::unlockSelected()
{
    scheduleLockJob(false);
}

void GitLfsStatusController::scheduleLockJob(bool lock)
{
    const std::shared_ptr<JobQueue> queue = gitModule_ ? jobQueue() : nullptr;
    const QStringList paths = selectedPaths();
    if (!queue)
        return;
    const QString verb = lock ? QStringLiteral("Locking") : QStringLiteral("Unlocking");
    // One path is named, as in "Locking 'a.psd'"; three give "Locking 3 files".
    const QString text =
        paths.size() == 1 ? verb + " '" + paths.front() + "'" : verb + " " + QString::number(paths.size()) + " files";
    setStatus(SheetStatus::inProgress, text);
    QPointer<GitLfsStatusController> self(this);
    queue->schedule(std::make_shared<Job>(
        lock ? QStringLiteral("LFS Lock") : QStringLiteral("LFS Unlock"), Job::foreground,
        [self, module = gitModule_, paths, lock](const std::shared_ptr<JobMonitor>& monitor) {
            post<GitResult<std::monostate>>(self,
                                            lock ? git::lfs::lock(module, paths, monitor)
                                                 : git::lfs::unlock(module, paths, monitor, false),
                                            [](GitLfsStatusController& sheet, GitResult<std::monostate>& outcome) {
                sheet.hideStatus();
                // The failure of a lock says it all: a locks list that cannot be read for the same
                // reason adds no second error sheet, now or when that one is closed.
                sheet.loadLocks(outcome.ok());
                // A cancelled job shows no error, though the locks have been reloaded above like
                // after any other outcome.
                if (!outcome.ok() && outcome.error().kind != ResultError::Kind::canceled)
                    sheet.showError(outcome.error(), true);
            });
        }));
}

void GitLfsStatusController::showError(const ResultError& error, bool refreshAfter)
{
    auto* errorSheet = new ErrorWindowController(error);
    QPointer<GitLfsStatusController> self(this);
    connect(errorSheet, &KrelSheetController::sheetEnded, this, [self, refreshAfter](KrelSheetController* ended) {
        if (!self)
            return;
        const KrelSheetResult& outcome = ended->result;
        // The error sheet can itself end with an error. If Git's message starts with "You must
        // have", that new error gets its own sheet, opened without a refresh, and the reload that
        // was asked for is done here, so it happens once and not again when the second sheet
        // closes.
        if (outcome.kind() == KrelSheetResult::Kind::error && outcome.error() &&
            outcome.error()->kind == ResultError::Kind::gitUnknownError &&
            outcome.error()->stderrText.startsWith(QLatin1String("You must have"))) {
            self->showError(*outcome.error(), false);
            if (refreshAfter)
                self->loadLocks(false);
            return;
        }
        // Closing the error sheet by cancel leaves the list as it is. The reload does not report
        // its own failure, so one problem does not lead to a chain of error sheets.
        if (refreshAfter && outcome.kind() != KrelSheetResult::Kind::cancel)
            self->loadLocks(false);
    });
    errorSheet->showSheet(this);
    emit failureShown(errorSheet);
}

} // namespace krel
