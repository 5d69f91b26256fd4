/*
 * Lets a sheet run its work as a job and close with the job's result. `startJob` locks the
 * controls and schedules the action together with a `Handle`, through which the worker sends
 * status texts and the final result. These are posted to the main thread, so the sheet's widgets
 * are touched there alone.
 */
#include "BranchSheets/BranchJobSheet.h"

#include "Jobs/JobQueue.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

BranchJobSheet::BranchJobSheet(QWidget* parent) : KrelSheetController(parent) {}

// Handles hold the same flag, so it can still be read after the sheet is gone.
BranchJobSheet::~BranchJobSheet() { alive_->store(false); }

BranchJobSheet::Handle BranchJobSheet::handle()
{
    Handle handle;
    handle.sheet_ = this;
    handle.alive_ = alive_;
    return handle;
}

// The sheet is tested when the action runs, not when it is posted; if it was deleted in between,
// the action is dropped.
void BranchJobSheet::Handle::post(std::function<void(BranchJobSheet&)> action) const
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [sheet = sheet_, action = std::move(action)] {
            if (sheet)
                action(*sheet);
        },
        Qt::QueuedConnection);
}

void BranchJobSheet::Handle::showStatus(const QString& text) const
{
    post([text](BranchJobSheet& sheet) { sheet.setStatus(SheetStatus::inProgress, text); });
}

void BranchJobSheet::Handle::end(KrelSheetResult result) const
{
    post([result = std::move(result)](BranchJobSheet& sheet) {
        // Set before the sheet ends, so the result is in place when it closes.
        sheet.result = result;
        sheet.endSheet();
    });
}

QLabel* BranchJobSheet::makeTitleLabel(const QString& text)
{
    auto* label = new QLabel(text, contentView());
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QVBoxLayout* BranchJobSheet::makeColumn(bool withIcon)
{
    if (withIcon)
        addApplicationIcon();
    else
        createStatusRow();
    auto* column = new QVBoxLayout(contentView());
    // The wider left margin leaves room for the icon.
    column->setContentsMargins(withIcon ? 104 : 20, 20, 20, 12);
    return column;
}

void BranchJobSheet::updateSubmitButton()
{
    if (!submitButton) {
        logError(QStringLiteral("submitButton outlet is not defined."));
        return;
    }
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void BranchJobSheet::startJob(const QString& name, uint8_t flags,
                              std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action)
{
    setControlsEnabled(false, contentView());
    for (QPushButton* button : {submitButton.data(), cancelButton.data()})
        if (button)
            button->setEnabled(false);
    // Without a queue the job cannot run, so the sheet closes with a failure instead of staying
    // locked.
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue) {
        result = KrelSheetResult::failure(ResultError(
            ResultError::Kind::generic, "'" + name + "' cannot run: the sheet is not shown on a repository window."));
        endSheet();
        return;
    }
    // `handle()` is called here, on the sheet's thread; the worker gets only the copy.
    queue->schedule(std::make_shared<Job>(name, flags, [action = std::move(action), handle = handle()](
                                                           const std::shared_ptr<JobMonitor>& monitor) {
        action(handle, monitor);
    }));
}

} // namespace krel
