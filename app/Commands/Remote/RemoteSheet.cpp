/*
 * Gives the remote sheets their shared machinery: reading remotes and branches off the GUI thread,
 * filling pop-ups, and running a git job while the sheet stays open. Reads go through
 * loadErased(), which drops an answer whose sheet is gone, and markLoaded() then lets the submit
 * button follow the input. runWhileShown() disables the controls, wraps the request's work and
 * completion, and later either hands the sheet back through takeInputAgain() or ends it. The
 * submit button depends on the loaded flag, the running operation and the input together, so a
 * change to one of them has to be followed by updateSubmitButton().
 */
#include "Commands/Remote/RemoteSheet.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/EditRemoteController.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Repository/GitConfig.h"
#include "Jobs/Job.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/ErrorWindowController.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

RemoteSheet::RemoteSheet(SheetHost& host, QWidget* parent) : KrelSheetController(parent), host_(host) {}

RemoteSheet::RemoteSheet(QWidget* parent) : KrelSheetController(parent) {}

RepositoryDocument* RemoteSheet::document() const
{
    return host_ ? host_->repositoryDocument() : nullptr;
}

void RemoteSheet::runWhileShown(const GitModulePtr& module, CommandSupport::JobRequest request)
{
    // Copied first, because the request is moved away when it is scheduled and the name is still
    // needed after that.
    const QString name = request.name;
    if (!host_ || !module) {
        endScheduled(nullptr, name);
        return;
    }
    // Decided on the job's thread, where git may be asked; read once the job has ended. A refusal
    // the error window has a repair for (Force Fetch over a clashing tag) is its to show too.
    auto refused = std::make_shared<bool>(false);
    request.work = [work = std::move(request.work), module, refused](const std::shared_ptr<JobMonitor>& monitor) {
        // The state to compare with has to be captured before the work runs; `unchanged` is asked
        // afterwards, and only for a failure that could give the input back.
        const auto unchanged = repositoryUnchangedSince(module);
        auto outcome = work(monitor);
        *refused = !outcome.ok() && givesInputBack(outcome.error(), *monitor) && unchanged();
        return outcome;
    };
    // The guarded pointer covers a sheet destroyed while the job runs: the request's own
    // completion still runs then, and only the steps on the sheet are skipped.
    request.completion = [self = QPointer(this), finish = std::move(request.completion), refused](
                             SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
        if (self && host && *refused && ErrorWindowController::repairTitle(outcome.error(), false).isEmpty()) {
            // Returning after this skips the request's completion, so a refusal shown in the sheet
            // is not reported a second time elsewhere.
            self->takeInputAgain(outcome.error());
            return;
        }
        finish(host, outcome, monitor);
        if (self) {
            // Success is set for a failed outcome too, since the completion has just been handed
            // that failure.
            self->result = KrelSheetResult::success();
            self->endSheet();
        }
    };
    // Set before updateSubmitButton() below, which reads it to keep the submit button off during
    // the run.
    longOperationInProgress = true;
    // The view disabled as a whole, so that each control keeps its own state for coming back; the
    // sheet holds the keys meanwhile, or Qt would pass them along each disabled control.
    keysBeforeRun_ = QApplication::focusWidget();
    setFocus(Qt::OtherFocusReason);
    contentView()->setEnabled(false);
    updateSubmitButton();
    setStatus(SheetStatus::inProgress, name + QStringLiteral("…"));
    const auto job = CommandSupport::scheduleJob(*host_.get(), std::move(request));
    // With no job there is no completion to end the sheet, so it ends here with an error instead
    // of waiting forever.
    if (!job) {
        endScheduled(nullptr, name);
        return;
    }
    // Held weakly, so the sheet does not keep a finished job alive; cancelSheet() takes an expired
    // pointer to mean that nothing is running.
    waitedJob_ = job;
}

void RemoteSheet::takeInputAgain(const ResultError& reason)
{
    // From here on Cancel closes the sheet again instead of asking the ended job to stop.
    waitedJob_.reset();
    longOperationInProgress = false;
    contentView()->setEnabled(true);
    // cancelSheet() may have disabled the button while the job was stopping.
    cancelButton->setEnabled(true);
    if (reason.canceledAtPrompt)
        hideStatus();
    // The sheet's own check first: it hides what it has no word for, and git's reason stays.
    updateSubmitButton();
    if (!reason.canceledAtPrompt)
        showRefusal(ErrorWindowController::text(reason));
    // The focus returns to the control that had it before the run only if that control still
    // exists, is enabled and belongs to this sheet; otherwise the submit button takes it, if it
    // can be used.
    if (keysBeforeRun_ && keysBeforeRun_->isEnabled() && isAncestorOf(keysBeforeRun_))
        keysBeforeRun_->setFocus(Qt::OtherFocusReason);
    else if (submitButton && submitButton->isEnabled())
        submitButton->setFocus(Qt::OtherFocusReason);
    rereadAfterRefusal();
}

void RemoteSheet::cancelSheet()
{
    // While a job runs the sheet is not closed here: the job is asked to stop, and the completion
    // made by runWhileShown() decides what happens to the sheet. Without a job it closes at once.
    const auto job = waitedJob_.lock();
    if (!job) {
        KrelSheetController::cancelSheet();
        return;
    }
    cancelButton->setEnabled(false);
    setStatus(SheetStatus::inProgress, tr("Canceling…"));
    job->monitor()->cancel();
}

GitResult<std::vector<RemotePtr>> RemoteSheet::readRemotes(const GitModule& gitModule)
{
    const auto config = GitConfig::read(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok())
        return config.error();
    return remotesOf(*config.value());
}

std::vector<RemotePtr> RemoteSheet::remotesOf(const GitConfig& config)
{
    std::vector<RemotePtr> remotes;
    for (const Remote& remote : Remote::readRemotes(config.sections(), {}))
        remotes.push_back(std::make_shared<const Remote>(remote));
    return remotes;
}

RemoteSheet::Branches RemoteSheet::Branches::read(const GitModule& gitModule)
{
    // Reading stops at the first failure and keeps what was read so far. With an unreadable
    // reference list, for example, `remotes` is filled but both branch lists are empty, so a
    // caller has to look at `error` before it trusts the lists.
    Branches branches;
    const auto config = GitConfig::read(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok()) {
        branches.error = config.error();
        return branches;
    }
    branches.remotes = remotesOf(*config.value());
    // The core library reads the references: git would read every commit for its date.
    const auto storage = git::references::storage(gitModule, *config.value());
    if (!storage.ok()) {
        branches.error = storage.error();
        return branches;
    }
    const RepositoryReferences references(storage.value(), {}, {}, {}, false);
    branches.localBranches = references.localBranches();
    // A remote's name may itself contain a slash, so the configured names are needed to tell where
    // it ends. With a remote named `a/b`, the reference `a/b/HEAD` has the short name `HEAD` only
    // after the split at that name.
    QStringList remoteNames;
    for (const RemotePtr& remote : branches.remotes)
        remoteNames << remote->name();
    for (const RemoteBranchPtr& branch : references.remoteBranches()) {
        // The remote's default-branch pointer, seen only once the split is right.
        if (RemoteBranchPtr split = RemoteBranch::splitAtRemote(branch, remoteNames); split->shortName() != u"HEAD")
            branches.remoteBranches.append(std::move(split));
    }
    branches.pushRemotes = git::remotes::readPushRemotes(gitModule);
    return branches;
}

int RemoteSheet::indexOfRemote(const std::vector<RemotePtr>& remotes, const QString& name)
{
    for (size_t i = 0; i < remotes.size(); ++i) {
        if (remotes[i]->name() == name)
            return int(i);
    }
    // QComboBox::setCurrentIndex() takes -1 as no choice, so callers can pass the result straight
    // on.
    return -1;
}

void RemoteSheet::fillRemotes(QComboBox* popUp, const std::vector<RemotePtr>& remotes)
{
    popUp->clear();
    // Items are added in the order of the vector, so an index of the pop-up is also an index into
    // `remotes`; chosenRemote() relies on this.
    for (const RemotePtr& remote : remotes)
        popUp->addItem(Theme::image(iconName(remote->repositoryUrl().remoteType())), remote->name());
}

void RemoteSheet::fillRemotesOfferingAdd(QComboBox* popUp, const std::vector<RemotePtr>& remotes, int selected)
{
    fillRemotes(popUp, remotes);
    if (remotes.empty()) {
        popUp->addItem(tr("Add Remote…"));
        selected = 0;
    }
    popUp->setCurrentIndex(selected);
}

bool RemoteSheet::openAddRemoteIfChosen(QComboBox* popUp, const std::vector<RemotePtr>& remotes, int index,
                                        std::function<void()> reload)
{
    // Index 0 means the add item only while there are no remotes; otherwise it is the first
    // remote, and the caller handles it as an ordinary choice.
    if (!remotes.empty() || index != 0)
        return false;
    // With the choice cleared, picking the same single item again counts as a change. If this call
    // brings the caller back here with index -1, the check above returns false.
    popUp->setCurrentIndex(-1);
    showAddRemoteSheet(std::move(reload));
    return true;
}

RemotePtr RemoteSheet::chosenRemote(const QComboBox* popUp, const std::vector<RemotePtr>& remotes)
{
    const int index = popUp->currentIndex();
    // The bounds check also covers the "Add Remote…" item: it sits at index 0 while the vector is
    // empty, so it yields null just as index -1 does.
    return index >= 0 && size_t(index) < remotes.size() ? remotes[size_t(index)] : nullptr;
}

void RemoteSheet::refillRemotes(QComboBox* popUp, GitModulePtr gitModule, std::vector<RemotePtr>& remotes,
                                bool keepSelection, const RemotePtr& preferred)
{
    // The name is taken now, while the pop-up still holds its old items; the remotes read later
    // are new objects and can only be matched by name.
    QString name = keepSelection && popUp->currentIndex() >= 0 ? popUp->currentText()
                   : preferred                                 ? preferred->name()
                                                               : QString();
    if (name.isEmpty())
        name = QStringLiteral("origin");
    // The submit button follows the choice, and waits for the remotes.
    connect(popUp, &QComboBox::currentIndexChanged, this, &RemoteSheet::updateSubmitButton, Qt::UniqueConnection);
    updateSubmitButton();
    loadRemotes(std::move(gitModule), [this, popUp, &remotes, name](std::vector<RemotePtr> read) {
        // Replaced before the pop-up is refilled: filling changes the current index, which runs
        // updateSubmitButton(), and the sheet's validity check may look up the chosen remote in
        // this vector. The reference stays valid because the vector is a member of the sheet, and
        // the answer is delivered only while the sheet exists.
        remotes = std::move(read);
        int index = indexOfRemote(remotes, name);
        if (index < 0 && !remotes.empty())
            index = 0;
        fillRemotes(popUp, remotes);
        popUp->setCurrentIndex(index);
        markLoaded();
    });
}

QIcon RemoteSheet::branchIcon()
{
    return Theme::image(Theme::shared().resourceBranch);
}

QFormLayout* RemoteSheet::makeForm()
{
    addApplicationIcon();
    auto* form = new QFormLayout(contentView());
    // The wide left margin leaves room for the application icon, which is not part of the form's
    // layout.
    form->setContentsMargins(104, 20, 20, 12);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return form;
}

QComboBox* RemoteSheet::makePopUp()
{
    auto* popUp = new QComboBox(contentView());
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popUp->setMinimumContentsLength(24);
    popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return popUp;
}

void RemoteSheet::updateSubmitButton()
{
    if (submitButton)
        submitButton->setEnabled(loaded_ && !longOperationInProgress && isInputValid());
}

void RemoteSheet::markLoaded()
{
    // Remembered before the flag is set, because only the first read may move the focus; after a
    // later refill the user may have put it on Cancel on purpose.
    const bool first = !loaded_;
    loaded_ = true;
    updateSubmitButton();
    // Shown with its submit button disabled, the sheet gave the keys to Cancel, and Return would
    // cancel what the user opened it for.
    if (first && cancelButton && cancelButton->hasFocus() && submitButton && submitButton->isEnabled())
        submitButton->setFocus(Qt::OtherFocusReason);
    emit loaded();
}

void RemoteSheet::loadRemotes(GitModulePtr gitModule, std::function<void(std::vector<RemotePtr>)> deliver)
{
    load<GitResult<std::vector<RemotePtr>>>([gitModule = std::move(gitModule)] { return readRemotes(*gitModule); },
                                            [this, deliver = std::move(deliver)](GitResult<std::vector<RemotePtr>>&& read) {
                                                if (read.ok())
                                                    deliver(read.value());
                                                else
                                                    endWithError(read.error());
                                            });
}

void RemoteSheet::loadBranches(std::function<void(Branches)> deliver)
{
    updateSubmitButton();
    // `deliver` is not called in this case, so a sheet that has loaded nothing yet keeps its
    // submit button disabled.
    if (!document() || !document()->gitModule())
        return;
    setStatus(SheetStatus::inProgress, tr("Loading branches…"));
    // A failed read is delivered like any other: checking `error` and replacing the progress
    // status are both left to `deliver`.
    load<Branches>([module = document()->gitModule()] { return Branches::read(*module); },
                   std::move(deliver));
}

void RemoteSheet::endScheduled(const std::shared_ptr<Job>& job, const QString& jobName)
{
    // Success means only that the job was scheduled, not that its work succeeded.
    result = job ? KrelSheetResult::success()
                 : KrelSheetResult::failure(ResultError(
                       ResultError::Kind::generic,
                       "'" + jobName + "' cannot run: the repository is not shown in a window tab."));
    endSheet();
}

void RemoteSheet::endWithError(const ResultError& error)
{
    result = KrelSheetResult::failure(error);
    endSheet();
}

void RemoteSheet::showAddRemoteSheet(std::function<void()> reload)
{
    if (!host_)
        return;
    auto* sheet = new EditRemoteController(*host_.get(), nullptr);
    QPointer<RemoteSheet> self(this);
    // This runs however the add sheet ended, cancelled included, since its result is not looked
    // at. The host may have gone in the meantime; then the refresh is skipped, but the reload
    // still runs.
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, reload = std::move(reload)] {
        if (!self)
            return;
        if (self->host_)
            CommandSupport::refresh(*self->host_.get(), Subdomain{Subdomain::remotes, Subdomain::branches},
                                    RefreshSelection::keep(), true);
        reload();
    });
    sheet->showSheet(this);
}

// Working on `shared_ptr<void>` keeps the threading out of the header: the load() template packs
// its T into the pointer and casts it back to the same T before delivering. The sheet is checked
// when the answer arrives, not when the work starts.
void RemoteSheet::loadErased(std::function<std::shared_ptr<void>()> work,
                             std::function<void(std::shared_ptr<void>)> deliver)
{
    QPointer<RemoteSheet> self(this);
    CommandSupport::runInOrder<std::shared_ptr<void>>(std::move(work),
                                                      [self, deliver = std::move(deliver)](std::shared_ptr<void> value) {
                                                          if (self)
                                                              deliver(std::move(value));
                                                      });
}

} // namespace krel
