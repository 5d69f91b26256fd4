/*
 * Runs a sheet's work as queued jobs and brings the outcome back to the GUI thread. startJob() and
 * startCancelableJob() lock the controls, reread the reference names from disk if the sheet checks
 * them, and queue the job. The job talks to the sheet through a Handle, which posts each action to
 * the GUI thread. It either ends the sheet with a result or, when an error left nothing changed,
 * refuses, and resumeInput() unlocks the controls for another try. jobRunning_, cancelableJob_ and
 * jobRuns_ tell cancelSheet() and late reports which job the sheet is waiting for.
 */
#include "Sheets/BranchJobSheet.h"

#include "Runs/Gate/AnsweredSteps.h"
#include "Sheets/Confirmation.h"
#include "Sheets/Errors/GitOutputHints.h"
#include "Sheets/OnDisk/ReferencesOnDisk.h"
#include "Jobs/JobQueue.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

BranchJobSheet::BranchJobSheet(QWidget* parent) : KrelSheetController(parent) {}

// The flag is shared with the handles, which can outlive the sheet inside their jobs.
BranchJobSheet::~BranchJobSheet() { alive_->store(false); }

BranchJobSheet::Handle BranchJobSheet::handle()
{
    Handle handle;
    handle.sheet_ = this;
    handle.alive_ = alive_;
    return handle;
}

// May be called from a job's thread. The sheet is tested when the action runs in the GUI thread,
// not when it is posted, and actions posted by one job run in their order.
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

void BranchJobSheet::Handle::refuse(JobMonitor& monitor, const ResultError& reason) const
{
    // A sign-in prompt turned down: the step stays cancelled, and there is no reason to read.
    if (reason.canceledAtPrompt) {
        post([](BranchJobSheet& sheet) { sheet.resumeInput(std::nullopt); });
        return;
    }
    // The monitor gets git's plain description, while the sheet shows the text with the hints
    // added.
    monitor.fail(reason.description());
    post([text = GitOutputHints::explained(reason.description())](BranchJobSheet& sheet) { sheet.resumeInput(text); });
}

// Success ends the sheet, an error that does not give the input back ends it as cancelled, and the
// rest is left to the overload below, which still asks whether anything changed.
void BranchJobSheet::Handle::endOrRefuse(JobMonitor& monitor, const GitResult<std::monostate>& outcome,
                                         const std::function<bool()>& changedNothing) const
{
    if (outcome.ok())
        end(KrelSheetResult::success());
    else if (!givesInputBack(outcome.error(), monitor))
        end(KrelSheetResult::cancel());
    else
        endOrRefuse(monitor, KrelSheetResult::failure(outcome.error()), changedNothing);
}

void BranchJobSheet::Handle::endOrRefuse(JobMonitor& monitor, const KrelSheetResult& result,
                                         const std::function<bool()>& changedNothing) const
{
    // changedNothing() comes last, so it is asked only when the error would otherwise give the
    // input back. If it answers false, the sheet ends with the error.
    if (result.kind() == KrelSheetResult::Kind::error && result.error() && givesInputBack(*result.error(), monitor) &&
        changedNothing())
        refuse(monitor, *result.error());
    else
        end(result);
}

void BranchJobSheet::resumeInput(const std::optional<QString>& reason)
{
    // What the job had left to do after refusing cannot hold the sheet: Cancel closes it at once.
    jobRunning_ = false;
    cancelableJob_.reset();
    longOperationInProgress = false;
    // This enables the controls as a whole, so updateSubmitButton() has to follow and decide again
    // from the input. Cancel is enabled separately because cancelSheet() may have disabled it.
    setControlsEnabled(true, contentView());
    cancelButton->setEnabled(true);
    if (!reason)
        hideStatus();
    updateSubmitButton();
    if (reason)
        showRefusal(*reason);
    // Comes after the controls are enabled, since a disabled widget does not take the focus.
    if (QWidget* field = refusableField())
        field->setFocus();
}

void BranchJobSheet::Handle::showStatus(const QString& text) const
{
    post([text](BranchJobSheet& sheet) { sheet.setStatus(SheetStatus::inProgress, text); });
}

void BranchJobSheet::Handle::end(KrelSheetResult result) const
{
    post([result = std::move(result)](BranchJobSheet& sheet) {
        sheet.result = result;
        sheet.endSheet();
    });
}

void BranchJobSheet::finishOperation(const Handle& sheet, const GitModule& module,
                                     const GitResult<std::monostate>& operation, const SubmodulesToUpdate& submodules,
                                     const std::shared_ptr<JobMonitor>& monitor,
                                     const std::function<bool()>& changedNothing)
{
    // A refused operation changed nothing, so the submodules need no update and the sheet takes
    // input again.
    if (!operation.ok() && givesInputBack(operation.error(), *monitor) && changedNothing()) {
        sheet.refuse(*monitor, operation.error());
        return;
    }
    // Starts as a success, so that having no submodules to update counts as one. The update also
    // runs after a failed operation that ends the sheet.
    GitResult<std::monostate> updated = std::monostate();
    if (!submodules.submodules.empty()) {
        sheet.showStatus(QStringLiteral("Updating submodules…"));
        updated = git::submodules::updateAfterOperation(module, submodules, monitor);
    }
    // The operation's error comes before the update's: if both failed, the sheet ends with the
    // first.
    if (!operation.ok())
        sheet.end(KrelSheetResult::failure(operation.error()));
    else if (!updated.ok())
        sheet.end(KrelSheetResult::failure(updated.error()));
    else
        sheet.end(KrelSheetResult::success());
}

void BranchJobSheet::forgetReferences(const GitModulePtr& module, const QStringList& fullReferences)
{
    if (fullReferences.isEmpty())
        return;
    // The settings are changed in the GUI thread, with the module and the names captured by value
    // because the caller may be done by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [module, fullReferences] {
            module->settings().modify([&](RepositorySettings::Values& values) {
                for (const QString& reference : fullReferences) {
                    values.pinnedReferences.removeAll(reference);
                    values.filterReferences.removeOne(reference);
                }
            });
            RepositorySettings::save(*module);
        },
        Qt::QueuedConnection);
}

void BranchJobSheet::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    // A widget can be shown more than once, for instance after being hidden; sheetDidAppear() is
    // to run just for the first time.
    if (appeared_)
        return;
    appeared_ = true;
    // After open() returned, so that a sheet ending at once ends a shown sheet.
    QMetaObject::invokeMethod(this, [this] { sheetDidAppear(); }, Qt::QueuedConnection);
}

// Without a job the sheet closes at once. A cancelable job is asked to stop and the sheet stays
// open until the job reports back; with any other job running, nothing happens.
void BranchJobSheet::cancelSheet()
{
    if (!jobRunning_) {
        KrelSheetController::cancelSheet();
        return;
    }
    if (const auto monitor = cancelableJob_.lock()) {
        cancelButton->setEnabled(false);
        setStatus(SheetStatus::inProgress, tr("Canceling…"));
        monitor->cancel();
    }
}

// work runs in the job and returns a second function, which is run in the GUI thread. That one may
// use the sheet, because post() tests the sheet before calling it.
void BranchJobSheet::runInBackground(const QString& name,
                                     std::function<std::function<void()>(const std::shared_ptr<JobMonitor>&)> work)
{
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue)
        return;
    queue->schedule(std::make_shared<Job>(name, 0, [work = std::move(work), handle = handle()](
                                                        const std::shared_ptr<JobMonitor>& monitor) {
        handle.post([deliver = work(monitor)](BranchJobSheet&) { deliver(); });
    }));
}

void BranchJobSheet::proceedUnlessLoss(const QString& name, LossConfirmation::Assessment assess,
                                       std::function<void()> proceed)
{
    // Reads assess.steps before assess is moved into the job below.
    proceed = git::loss::afterAnswer(assess.steps, std::move(proceed));
    if (!jobQueue()) {
        proceed();
        return;
    }
    longOperationInProgress = true;
    updateSubmitButton();
    runInBackground(name, [this, assess = std::move(assess), proceed = std::move(proceed)](
                              const std::shared_ptr<JobMonitor>&) -> std::function<void()> {
        // Only assess() runs in the job; this is merely passed on to the returned function. The
        // result sits in a shared_ptr so that the std::function holding it can be copied cheaply.
        auto alert = std::make_shared<GitResult<std::optional<LossConfirmation::Alert>>>(assess());
        return [this, alert, proceed] {
            // Cleared before proceed(), which may start a job that sets it again.
            longOperationInProgress = false;
            updateSubmitButton();
            if (!alert->ok())
                setStatus(SheetStatus::error, alert->error().description());
            else if (!alert->value())
                proceed();
            else
                LossConfirmation::ask(this, *alert->value(), proceed);
        };
    });
}

QLabel* BranchJobSheet::makeTitleLabel(const QString& text)
{
    auto* label = new QLabel(text, contentView());
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // It names the sheet's window too.
    if (!messageLabel)
        messageLabel = label;
    return label;
}

QVBoxLayout* BranchJobSheet::makeColumn(bool withIcon)
{
    if (withIcon)
        addApplicationIcon();
    else
        createStatusRow();
    auto* column = new QVBoxLayout(contentView());
    // The left margin of 104 leaves room for the application icon; without the icon it equals the
    // 20 on the right.
    column->setContentsMargins(withIcon ? 104 : 20, 20, 20, 12);
    return column;
}

void BranchJobSheet::resizeWideForProblems(std::optional<int> height)
{
    resize(460, height.value_or(sizeHint().height()));
}

void BranchJobSheet::updateSubmitButton()
{
    if (!submitButton) {
        logError(QStringLiteral("submitButton outlet is not defined."));
        return;
    }
    // Both conditions are needed: valid input alone must not allow a second submit while a job or
    // an assessment is running.
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

// Cancel stays disabled while this job runs, unlike with startCancelableJob().
void BranchJobSheet::startJob(const QString& name, uint8_t flags,
                              std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action)
{
    scheduleJob(name, flags, false, std::move(action));
}

void BranchJobSheet::startCancelableJob(const QString& name, uint8_t flags,
                                        std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action)
{
    scheduleJob(name, flags, true, std::move(action));
}

// Picks where the focus goes after a refusal: the checked name field, else the answer that changes
// nothing, else the submit button.
QWidget* BranchJobSheet::refusableField() const
{
    if (checkedNameField_)
        return checkedNameField_;
    // A sheet that destroys comes back as it opened: Return must not repeat what git refused.
    if (QPushButton* safe = Confirmation::safeAnswer(this))
        return safe;
    return submitButton;
}

void BranchJobSheet::checkNamesOnDisk(const GitModulePtr& gitModule, QStringList loaded, QLineEdit* field)
{
    checkedNameField_ = field;
    referencesOnDisk_ = new ReferencesOnDisk(gitModule, std::move(loaded), this);
    // Runs once now and again after each edit. When the names arrive, the input is judged anew,
    // except during a job, where the submit button has to stay disabled.
    const auto reread = [this] {
        referencesOnDisk_->reread([this] {
            if (!longOperationInProgress)
                updateSubmitButton();
        });
    };
    connect(field, &QLineEdit::textChanged, referencesOnDisk_, reread);
    reread();
}

QStringList BranchJobSheet::referencesOnDisk() const
{
    return referencesOnDisk_ ? referencesOnDisk_->names() : QStringList();
}

void BranchJobSheet::scheduleJob(const QString& name, uint8_t flags, bool cancelable,
                                 std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action)
{
    // The controls are locked before the names are reread, so a second submit cannot slip in while
    // the sheet waits for them.
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    if (submitButton)
        submitButton->setEnabled(false);
    // Set after the contents were disabled as a whole, so that Cancel ends up as this job needs
    // it.
    if (cancelButton)
        cancelButton->setEnabled(cancelable);
    if (!referencesOnDisk_) {
        queueJob(name, flags, cancelable, std::move(action));
        return;
    }
    // A reference made since the last keystroke is told here, in the sheet's words, not by git.
    referencesOnDisk_->reread([this, name, flags, cancelable, action = std::move(action)]() mutable {
        // jobRunning_ is still false during the reread, so Cancel may have closed the sheet by
        // now; the job is then not queued.
        if (!isVisible())
            return;
        if (isInputValid())
            queueJob(name, flags, cancelable, std::move(action));
        else
            resumeInput(std::nullopt);
    });
}

void BranchJobSheet::queueJob(const QString& name, uint8_t flags, bool cancelable,
                              std::function<void(const Handle&, const std::shared_ptr<JobMonitor>&)> action)
{
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue) {
        // Ending with an error tells the user why nothing ran, instead of leaving the sheet with
        // its controls locked.
        result = KrelSheetResult::failure(ResultError(
            ResultError::Kind::generic, "'" + name + "' cannot run: the sheet is not shown on a repository window."));
        endSheet();
        return;
    }
    jobRunning_ = true;
    // Numbers the jobs of this sheet. If job 1 refuses and the user submits again, jobRuns_ is 2;
    // the closing report of job 1 then finds 2 instead of 1 and leaves the new job's state alone.
    const unsigned run = ++jobRuns_;
    auto job = std::make_shared<Job>(name, flags, [action = std::move(action), handle = handle(), run](
                                                      const std::shared_ptr<JobMonitor>& monitor) {
        action(handle, monitor);
        // A job may leave its sheet open, for Cancel; a later submit's job is not this one's to end.
        handle.post([run](BranchJobSheet& sheet) {
            if (sheet.jobRuns_ != run)
                return;
            sheet.jobRunning_ = false;
            sheet.cancelableJob_.reset();
        });
    });
    // The monitor is fetched before the job is moved into the queue. cancelSheet() has to lock
    // this pointer, and gets nothing once the monitor is gone.
    if (cancelable)
        cancelableJob_ = job->monitor();
    queue->schedule(std::move(job));
}

} // namespace krel
