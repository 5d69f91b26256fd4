/*
 * Shows the logged jobs of a changing set of queues as a list, next to the selected job's state
 * and output. Each refresh() first merges the queues' logs into jobs_ and the table, which must
 * stay parallel row by row, then updates the rows, and last compares the selected job with the
 * copy kept from the time before. The detail side is redrawn only when that comparison finds a
 * difference, and output that has grown is appended, not set anew. Changing the mode or selecting
 * a row in code refreshes at once; other changes wait for the next refresh().
 */
#include "Activity/ActivityManagerController.h"

#include "Activity/ActivityManagerTableCellView.h"
#include "Activity/JobItem.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/TextViews/GitOutputHighlighter.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

namespace {

// Every mode requires the logged flag. Background also requires the background flag, and user, the
// default case, requires it to be absent, so the two together make up "all" without overlap.
bool listed(const Job& job, int mode)
{
    switch (mode) {
    case ActivityManagerController::all:
        return job.flags() & Job::logged;
    case ActivityManagerController::background:
        return (job.flags() & (Job::logged | Job::background)) == (Job::logged | Job::background);
    default:
        return (job.flags() & (Job::logged | Job::background)) == Job::logged;
    }
}

QLabel* placeholder(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Links in job output open only on the web's own schemes.
class OutputLinkOpener : public QObject {
public:
    // Mouse events of a scroll area arrive at its viewport, so the filter sits there, and the
    // event's position is already in the coordinates anchorAt() takes. The view is the parent and
    // deletes the filter.
    explicit OutputLinkOpener(QPlainTextEdit* view) : QObject(view), view_(view) { view->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const QUrl url(view_->anchorAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
        // Never consumes the event, so the view still finishes its own click or text selection.
        return false;
    }

private:
    QPlainTextEdit* view_;
};

// The row's own widget paints it; a screen reader reads the job and its state from the item under it.
void describeJobRow(QTableWidget* table, int row, const JobItem& item)
{
    QTableWidgetItem* cell = table->item(row, 0);
    if (!cell) {
        cell = new QTableWidgetItem;
        table->setItem(row, 0, cell);
    }
    QStringList parts{item.name, item.statusString, item.finished};
    // A job without a finish text must not leave a dangling comma: "Fetch", "Running" and "" read
    // as "Fetch, Running".
    parts.removeAll(QString());
    cell->setData(Qt::AccessibleTextRole, parts.join(QStringLiteral(", ")));
}

} // namespace

ActivityManagerController::ActivityManagerController(std::shared_ptr<JobQueue> jobQueue, UserDefaults& userDefaults,
                                                     QWidget* parent)
    : ActivityManagerController([jobQueue] { return std::vector{jobQueue}; }, userDefaults, parent)
{
}

// The other constructor delegates here with a function that returns its one queue; the captured
// pointer keeps that queue alive as long as the controller.
ActivityManagerController::ActivityManagerController(JobQueues jobQueues, UserDefaults& userDefaults, QWidget* parent)
    : QWidget(parent), jobQueues_(std::move(jobQueues)), userDefaults_(userDefaults)
{
    setObjectName(QStringLiteral("ActivityManagerController"));
    setWindowTitle(tr("Activity"));
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    auto* segments = new QHBoxLayout;
    modes_ = new QButtonGroup(this);
    // The button ids are the Mode values, so checkedId() can be used as the mode directly.
    for (const auto& [label, tag] : {std::pair{tr("All"), int(all)}, {tr("User"), int(user)}, {tr("Background"), int(background)}}) {
        auto* button = new QToolButton(this);
        button->setText(label);
        button->setCheckable(true);
        accessibility::markAsTab(button);
        modes_->addButton(button, tag);
        segments->addWidget(button);
    }
    segments->addStretch(1);
    layout->addLayout(segments);

    auto* splitter = new QSplitter(this);
    auto* listArea = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableWidget(0, 1, listArea);
    table_->setAccessibleName(tr("Jobs"));
    table_->horizontalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(48);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    jobListFallback_ = placeholder(tr("No Jobs"), listArea);
    listLayout->addWidget(table_);
    listLayout->addWidget(jobListFallback_);

    auto* detailArea = new QWidget(splitter);
    auto* detailLayout = new QVBoxLayout(detailArea);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detail_ = new QWidget(detailArea);
    auto* detailGrid = new QVBoxLayout(detail_);
    detailGrid->setContentsMargins(0, 0, 0, 0);
    nameLabel_ = new QLabel(detail_);
    QFont bold = nameLabel_->font();
    bold.setBold(true);
    nameLabel_->setFont(bold);
    statusLabel_ = new QLabel(detail_);
    finishTimeLabel_ = new QLabel(detail_);
    outputView_ = new QPlainTextEdit(detail_);
    outputView_->setReadOnly(true);
    outputView_->setAccessibleName(tr("Output"));
    // Output only grows; an undo history of it would cost time and memory on every append.
    outputView_->setUndoRedoEnabled(false);
    outputView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    outputView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    new OutputLinkOpener(outputView_);
    detailGrid->addWidget(nameLabel_);
    detailGrid->addWidget(statusLabel_);
    detailGrid->addWidget(finishTimeLabel_);
    detailGrid->addWidget(outputView_, 1);
    selectedJobFallback_ = placeholder(tr("No Selection"), detailArea);
    detailLayout->addWidget(detail_);
    detailLayout->addWidget(selectedJobFallback_);
    splitter->setStretchFactor(1, 2);
    // A third for the list whatever it holds when first shown: sized to "No Jobs" it would stay
    // too narrow for the jobs of the next mode.
    splitter->setSizes({240, 480});
    layout->addWidget(splitter, 1);

    // The stored mode is applied before idToggled is connected, so restoring it neither writes the
    // preference again nor starts a refresh. A value outside the tags' range, such as 7 or -1
    // (huge once unsigned), selects "All".
    const int stored = userDefaults_.value(PreferenceKey::activityManagerViewMode);
    if (QAbstractButton* segment = unsigned(stored) < 4 ? modes_->button(stored) : modes_->button(all))
        segment->setChecked(true);
    // Toggled, not clicked: a screen reader toggles a segment without a click.
    connect(modes_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A switch toggles two buttons of the exclusive group, the old one off and the new one on;
        // acting on the second alone runs modeChanged() once.
        if (checked)
            modeChanged();
    });
    // Only the look of the cells follows the selection here. The detail side follows at the next
    // refresh(). A row without a cell widget is passed over.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        for (int row = 0; row < table_->rowCount(); ++row) {
            if (auto* cell = qobject_cast<ActivityManagerTableCellView*>(table_->cellWidget(row, 0)))
                cell->setSelected(table_->selectionModel()->isRowSelected(row, {}));
        }
    });
    // The rows must exist before the first one can be selected.
    refresh(true);
    selectRow(0);
}

ActivityManagerController::~ActivityManagerController() = default;

// The controller deletes itself when the popup closes, so a caller that keeps the returned pointer
// has to track its lifetime. The timer is its child and stops with it.
ActivityManagerController* ActivityManagerController::present(QWidget* anchor, JobQueues jobQueues)
{
    auto* controller = new ActivityManagerController(std::move(jobQueues), UserDefaults::standard(), anchor);
    controller->setWindowFlags(Qt::Popup);
    controller->setAttribute(Qt::WA_DeleteOnClose);
    controller->refreshTimer_ = new QTimer(controller);
    connect(controller->refreshTimer_, &QTimer::timeout, controller, [controller] { controller->refresh(true); });
    controller->refreshTimer_->start(refreshInterval);
    // Centred under the anchor: with an anchor 100 wide and the popup 720 wide, x is 50 - 360 =
    // -310, that is 310 to the left of the anchor's left edge.
    controller->move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - controller->width() / 2, anchor->height())));
    controller->show();
    // The arrows walk the jobs at once, without a Tab first.
    controller->table_->setFocus(Qt::PopupFocusReason);
    return controller;
}

void ActivityManagerController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A question that came up while the list was open gets the keys back, not the window it blocks.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Put off to the event loop because the popup is still in the middle of hiding. The controller
    // may be deleted by then, so the lambda holds only the modal widget, and that through a
    // QPointer.
    QTimer::singleShot(0, modal, [modal = QPointer<QWidget>(modal)] {
        if (!modal || !modal->isVisible())
            return;
        modal->activateWindow();
        if (QWidget* field = modal->focusWidget())
            field->setFocus(Qt::PopupFocusReason);
    });
}

int ActivityManagerController::mode() const
{
    // checkedId() is -1 when no segment is checked; that counts as the user mode.
    const int tag = modes_->checkedId();
    return tag < 1 || tag >= 4 ? int(user) : tag;
}

void ActivityManagerController::modeChanged()
{
    userDefaults_.set(PreferenceKey::activityManagerViewMode, mode());
    // Another mode lists other jobs although no queue has changed. Without this, mergeJobLog()
    // would find the versions equal and keep the old rows.
    seenVersions_.clear();
    refresh(false);
    selectRow(0);
}

void ActivityManagerController::selectRow(int row)
{
    if (row < table_->rowCount())
        table_->selectRow(row);
    // Brings the detail side up to date at once; on an empty list this is all that happens.
    refresh(false);
}

void ActivityManagerController::cancelJob(int row)
{
    if (row >= 0 && row < int(jobs_.size()))
        jobs_[size_t(row)]->job->monitor()->cancel();
}

void ActivityManagerController::refresh(bool /*animated*/)
{
    // Has to come first: the loop below relies on each entry of jobs_ having its cell widget in
    // the same row.
    mergeJobLog();
    for (size_t row = 0; row < jobs_.size(); ++row) {
        JobItem& item = *jobs_[row];
        item.update();
        if (item.isDirty) {
            static_cast<ActivityManagerTableCellView*>(table_->cellWidget(int(row), 0))->configure(item);
            describeJobRow(table_, int(row), item);
        }
    }
    jobListFallback_->setVisible(jobs_.empty());
    table_->setVisible(!jobs_.empty());
    // In this order: updateSelection() sets the dirty flag that redrawDetail() acts on and clears.
    updateSelection();
    redrawDetail();
}

void ActivityManagerController::mergeJobLog()
{
    const std::vector<std::shared_ptr<JobQueue>> queues = jobQueues_();
    std::vector<std::pair<const JobQueue*, uint32_t>> versions;
    // Read before the jobs themselves: a job logged in between leaves an older version recorded
    // here, so the next refresh merges again instead of missing it. The queue's address is part of
    // the entry, so an added or removed queue counts as a change too.
    for (const std::shared_ptr<JobQueue>& queue : queues)
        versions.emplace_back(queue.get(), queue->jobLogVersion());
    if (versions == seenVersions_)
        return;
    const int current = mode();
    std::vector<std::shared_ptr<Job>> fresh;
    for (const std::shared_ptr<JobQueue>& queue : queues) {
        const auto logged = queue->jobLogItems([current](const Job& job) { return listed(job, current); });
        fresh.insert(fresh.end(), logged.begin(), logged.end());
    }
    // Ids are counted across all queues, wrapping at 100000: the newest job of any tab comes first.
    if (queues.size() > 1)
        std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) {
            // The distance from b forward to a on the ring of ids; less than half the ring means a
            // is newer. For a = 2 and b = 99999 it is 3, so a comes first; the other way round it
            // is 99997, so b does not.
            const int ahead = (a->id() - b->id() + 100000) % 100000;
            return ahead != 0 && ahead < 50000;
        });
    // The rows before i already match fresh. Where the ids agree, the existing JobItem and cell
    // stay in place, and with them the row's selection.
    size_t i = 0;
    while (i < jobs_.size() && i < fresh.size()) {
        const int shown = jobs_[i]->job->id();
        const int incoming = fresh[i]->id();
        if (shown < incoming) {
            removeRow(int(i));
        } else if (shown == incoming) {
            ++i;
        } else {
            insertRow(int(i), std::make_shared<JobItem>(fresh[i]));
            ++i;
        }
    }
    // At most one of these two loops has work: either fresh is used up and the surplus rows go, or
    // the rows are used up and the rest of fresh is added.
    while (jobs_.size() > i)
        removeRow(int(jobs_.size()) - 1);
    for (; i < fresh.size(); ++i)
        insertRow(int(i), std::make_shared<JobItem>(fresh[i]));
    seenVersions_ = std::move(versions);
}

void ActivityManagerController::insertRow(int row, const std::shared_ptr<JobItem>& item)
{
    jobs_.insert(jobs_.begin() + row, item);
    table_->insertRow(row);
    auto* cell = new ActivityManagerTableCellView;
    // The row is looked up when the button is clicked, not captured, because rows inserted or
    // removed meanwhile shift the others.
    connect(cell->cancelButton(), &QToolButton::clicked, this, [this, cell] {
        for (int r = 0; r < table_->rowCount(); ++r) {
            if (table_->cellWidget(r, 0) == cell)
                cancelJob(r);
        }
    });
    // The table takes ownership of the cell and deletes it with the row.
    table_->setCellWidget(row, 0, cell);
    // Fills the item's texts before the cell and the accessible text are made from them.
    item->update();
    cell->configure(*item);
    describeJobRow(table_, row, *item);
}

void ActivityManagerController::removeRow(int row)
{
    // jobs_ and the table must lose the same row together, or later rows would show and cancel the
    // wrong jobs.
    jobs_.erase(jobs_.begin() + row);
    table_->removeRow(row);
}

void ActivityManagerController::updateSelection()
{
    // No selection gives a null item and empty values, which are compared like those of a job, so
    // losing the selection also triggers a redraw.
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    std::shared_ptr<JobItem> item = row >= 0 && row < int(jobs_.size()) ? jobs_[size_t(row)] : nullptr;
    const QString name = item ? item->name : QString();
    const auto finish = item ? item->job->finishTime() : std::nullopt;
    const std::optional<QDateTime> finishTime =
        finish ? std::optional(QDateTime::fromMSecsSinceEpoch(
                     std::chrono::duration_cast<std::chrono::milliseconds>(finish->time_since_epoch()).count()))
               : std::nullopt;
    const QString output = item ? item->job->monitor()->output() : QString();
    // The status too: a command marks its job failed after the job ended, with the output unchanged.
    const QString status = item ? item->statusString : QString();
    if (item != selectedJob_ || name != selectedJobName_ || status != selectedJobStatus_ ||
        finishTime != selectedJobFinishTime_ || output.size() != selectedJobOutput_.size() || output != selectedJobOutput_)
        selectedJobIsDirty_ = true;
    // These copies are what the next call compares with, and what redrawDetail() draws from.
    selectedJob_ = item;
    selectedJobName_ = name;
    selectedJobStatus_ = status;
    selectedJobFinishTime_ = finishTime;
    selectedJobOutput_ = output;
}

void ActivityManagerController::redrawDetail()
{
    // The flag starts out true, so the very first call sets up either the detail or the
    // placeholder.
    if (!selectedJobIsDirty_)
        return;
    selectedJobIsDirty_ = false;
    if (!selectedJob_) {
        detail_->hide();
        selectedJobFallback_->show();
        return;
    }
    selectedJobFallback_->hide();
    detail_->show();
    nameLabel_->setText(selectedJob_->name);
    statusLabel_->setText(selectedJob_->statusString);
    finishTimeLabel_->setText(selectedJobFinishTime_ ? QLocale().toString(*selectedJobFinishTime_, QLocale::ShortFormat)
                                                     : QString());
    // activeJob_ is the job whose output the view holds, so it is compared before it is updated.
    // It stays as it is while nothing is selected; selecting the same job again then appends only
    // what is new.
    showOutput(selectedJobOutput_, activeJob_ == selectedJob_);
    activeJob_ = selectedJob_;
}

void ActivityManagerController::showOutput(const QString& output, bool sameJob)
{
    // The shown text may be shorter than the output ("->" is one arrow), so the output's own
    // length tells what is new.
    if (sameJob && shownOutputLength_ <= output.size()) {
        if (shownOutputLength_ == output.size())
            return;
        QTextCursor end(outputView_->document());
        end.movePosition(QTextCursor::End);
        GitOutputHighlighter::insert(end, GitOutputHighlighter::highlight(output.mid(shownOutputLength_)));
    } else {
        outputView_->clear();
        QTextCursor start(outputView_->document());
        GitOutputHighlighter::insert(start, GitOutputHighlighter::highlight(output));
        // A rebuilt text is shown from its top left corner; an append leaves the scroll bars alone
        // here.
        outputView_->verticalScrollBar()->setValue(0);
        outputView_->horizontalScrollBar()->setValue(0);
    }
    // Counts characters of the raw output, not of the document, to serve as the offset for the
    // next append.
    shownOutputLength_ = output.size();
}

} // namespace krel
