/*
 * Drives the panel of one unmerged file, from picking a side to resolving it in git. showConflict
 * stores the file, module and repository state that the button actions read later, then shows
 * either the choice page or the resolved diff. On the choice page a toggled selector is mirrored
 * to its twin, to the connector and to the Resolve button. resolve turns the checked sides into an
 * action: both open the built-in merger, a single one goes through a check for losses and then to
 * a job that runs git. That job holds guarded pointers, because the panel may be replaced before
 * git is done.
 */
#include "Merger/ConflictView/MergeConflictViewController.h"

#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/ConfirmOverwritingEdits.h"
#include "Merger/ShowSideBySideMergeSheetCommand.h"
#include "CommitView/CommitController.h"
#include "Diff/File/FileDiffView.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Conflicts/ConflictSides.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/RepositoryData.h"
#include "Merger/ConflictView/ExternalMergeSession.h"
#include "Merger/ConflictView/MergeConflictButton.h"
#include "Merger/ConflictView/MergeConflictGraph.h"
#include "Merger/ConflictView/SubmoduleSide.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Jobs/OffInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

using krel::ResultError;
using Status = ChangedFile::Status;

namespace {

// Runs inside the job that resolveWithSide starts, so its first check sees the repository as it is
// after any confirmation, not as it was at the click. A submodule's side is a commit rather than
// file content, so it has to be looked up before it can be taken.
krel::GitResult<std::monostate> resolveSide(const GitModule& gitModule, const ChangedFile& file,
                                            UnmergedFileVersionType version)
{
    // Taking a deleted side removes the file: never one that was resolved meanwhile.
    if (const auto conflicted = ConflictSides::stillConflicted(gitModule, file.path()); !conflicted.ok())
        return conflicted;
    if (!file.isSubmodule())
        return git::merge::resolveWithSide(gitModule, file, version);
    // No value covers both a stage list that could not be read and a side without an entry in it,
    // so one message per side serves for both.
    const auto commit = SubmoduleSide::commit(gitModule, file.path(), version);
    if (!commit)
        return ResultError(ResultError::Kind::bug,
                           version == UnmergedFileVersionType::local
                               ? QStringLiteral("Failed to resolve submodule conflict. Dst submodule commit is not defined")
                               : QStringLiteral("Failed to resolve submodule conflict. Src submodule commit is not defined"));
    return git::merge::resolveSubmodule(gitModule, file, *commit);
}

// A free function that needs only the controller, so a finished job can still ask for the refresh
// when the panel is gone.
void refreshWorkingCopy(RepositoryController* controller)
{
    krel::CommandSupport::refresh(krel::CommandSupport::hostOf(controller), Subdomain::workingCopy,
                                  krel::RefreshSelection::keep(), false);
}

// The buttons the keys were on go with the conflict: the file list takes them, where the next
// conflicted file is, and says what was done. `keysWentTo`: where Qt handed the keys of the
// disabled Resolve button (the next field of the commit view).
void announceResolved(RepositoryController* controller, QWidget* conflictView, const QString& path,
                      const QPointer<QWidget>& keysWentTo = nullptr)
{
    if (!controller)
        return;
    QWidget* commitView = controller->commitView();
    QWidget* focus = QApplication::focusWidget();
    // The keys count as lost when the focus is nowhere, on a hidden or disabled widget, inside the
    // conflict view, or still where Qt moved it from the Resolve button. Anywhere else the user
    // has gone on to something, and moving the focus would interrupt that.
    const bool keysLost = !focus || !focus->isVisible() || !focus->isEnabled()
                          || (conflictView && conflictView->isAncestorOf(focus)) || (keysWentTo && focus == keysWentTo);
    // The slot is looked up by name at run time, since only a QWidget is known here. Renaming
    // takeFocus or changing its single bool still compiles, but the focus is then no longer moved.
    if (commitView && commitView->isVisible() && keysLost)
        QMetaObject::invokeMethod(commitView, "takeFocus", Q_ARG(bool, false));
    krel::accessibility::announce(commitView ? commitView : controller, QStringLiteral("Resolved %1").arg(path));
}

} // namespace

// Members are initialised in the order the header declares them, so conflictView_ and
// conflictResolvedView_ must stay declared before the widgets that take them as parent.
MergeConflictViewController::MergeConflictViewController(krel::RepositoryController* repositoryController,
                                                         QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , conflictView_(new QWidget(this))
    , conflictResolvedView_(new QWidget(this))
    , localVersionCheckBox_(new MergeConflictButton(conflictView_))
    , remoteVersionCheckBox_(new MergeConflictButton(conflictView_))
    , localCheckBox_(new QCheckBox(tr("Local"), conflictView_))
    , remoteCheckBox_(new QCheckBox(tr("Remote"), conflictView_))
    , mergeConflictGraph_(new MergeConflictGraph(conflictView_))
    , resolveButton_(new QPushButton(conflictView_))
    , externalToolButton_(new QPushButton(tr("Open in External Merge Tool"), conflictView_))
    , stageButton_(new QPushButton(tr("Stage"), conflictResolvedView_))
    , fileDiffView_(new FileDiffView(conflictResolvedView_))
{
    setObjectName(QStringLiteral("MergeConflictViewController"));
    auto* sides = new QHBoxLayout;
    // Remote stands on the left and local on the right, as MergeConflictGraph draws its arms, and
    // the check boxes below follow the same order. A swap here needs the same swap there.
    sides->addWidget(remoteVersionCheckBox_, 1);
    sides->addWidget(mergeConflictGraph_);
    sides->addWidget(localVersionCheckBox_, 1);
    auto* actions = new QHBoxLayout;
    actions->addWidget(remoteCheckBox_);
    actions->addStretch(1);
    actions->addWidget(resolveButton_);
    actions->addWidget(externalToolButton_);
    actions->addStretch(1);
    actions->addWidget(localCheckBox_);
    auto* conflictLayout = new QVBoxLayout(conflictView_);
    conflictLayout->setContentsMargins(20, 20, 20, 20);
    conflictLayout->addLayout(sides);
    conflictLayout->addLayout(actions);
    conflictLayout->addStretch(1);

    auto* resolvedBar = new QHBoxLayout;
    resolvedBar->setContentsMargins(8, 4, 8, 4);
    resolvedBar->addStretch(1);
    resolvedBar->addWidget(stageButton_);
    auto* resolvedLayout = new QVBoxLayout(conflictResolvedView_);
    resolvedLayout->setContentsMargins(0, 0, 0, 0);
    resolvedLayout->addLayout(resolvedBar);
    resolvedLayout->addWidget(fileDiffView_, 1);
    fileDiffView_->setRepositoryController(repositoryController);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(conflictView_, 1);
    layout->addWidget(conflictResolvedView_, 1);
    conflictResolvedView_->hide();

    for (QAbstractButton* selector : {static_cast<QAbstractButton*>(localVersionCheckBox_),
                                      static_cast<QAbstractButton*>(remoteVersionCheckBox_),
                                      static_cast<QAbstractButton*>(localCheckBox_),
                                      static_cast<QAbstractButton*>(remoteCheckBox_)})
        // Toggled, not clicked: a screen reader's toggle action clicks nothing.
        connect(selector, &QAbstractButton::toggled, this, [this, selector] { versionSelectionChanged(selector); });
    connect(resolveButton_, &QPushButton::clicked, this, &MergeConflictViewController::resolve);
    connect(externalToolButton_, &QPushButton::clicked, this, &MergeConflictViewController::resolveInExternalMergeTool);
    connect(stageButton_, &QPushButton::clicked, this, &MergeConflictViewController::stageFile);
}

// For an unmerged file the two status values stand for the two sides: status() for local,
// workingDirectoryStatus() for remote. Without a file the answer is false.
bool MergeConflictViewController::localDeleted() const
{
    return changedFile_ && changedFile_->status() == Status::deleted;
}

// For a file modified locally and deleted remotely this is true while localDeleted is false.
bool MergeConflictViewController::remoteDeleted() const
{
    return changedFile_ && changedFile_->workingDirectoryStatus() == Status::deleted;
}

void MergeConflictViewController::showConflict(const DiffContentPtr& fileContent, const GitModulePtr& gitModule,
                                               const ChangedFile& changedFile, const RepositoryState& repositoryState,
                                               bool isResolved)
{
    // Stored before anything else, because the deletion checks and the button updates below read
    // these members and not the parameters.
    fileContent_ = fileContent;
    gitModule_ = gitModule;
    changedFile_ = changedFile;
    repositoryState_ = repositoryState;
    if (isResolved) {
        conflictView_->hide();
        conflictResolvedView_->show();
        const auto& defaults = krel::UserDefaults::standard();
        // At least one line of context is requested: a stored 0 or negative number becomes 1.
        const int contextSize = std::max(1, defaults.value(krel::PreferenceKey::contextSize));
        const bool ignoreWhitespaces = defaults.value(krel::PreferenceKey::diffIgnoreWhitespaces);
        const bool showEntireFile = defaults.value(krel::PreferenceKey::diffShowEntireFile);
        // The job captures copies of all it needs and leaves the panel's members alone, so another
        // showConflict can replace them while the diff is being made. Only the continuation
        // touches the panel.
        krel::runOffInterface(
            this,
            [gitModule, changedFile, contextSize, ignoreWhitespaces, showEntireFile] {
                return git::workingDirectory::fileDiff(
                    gitModule, changedFile, nullptr, contextSize, ignoreWhitespaces, showEntireFile, false, true);
            },
            [this](const FileDiffView::Result& result) {
                fileDiffView_->setContent(result);
                fileDiffView_->showDiff(result, false);
            });
        return;
    }
    conflictResolvedView_->hide();
    conflictView_->show();
    // Merging needs a version from both sides. When both exist, all selectors start checked and
    // Resolve offers the merge. When one side deleted the file, they start unchecked and Resolve
    // stays disabled until the user picks a side.
    const bool bothExist = !localDeleted() && !remoteDeleted();
    setAllSelectors(bothExist);
    // Also needed when no selector changed above: without a toggled signal nothing else would
    // bring the Resolve button in line with the new file's deletions and side names.
    updateVersionButtons();
}

// Checking the first selector of a pair already switches its twin through versionSelectionChanged,
// so the later call for the twin changes nothing. The connector's flags are still set by hand,
// because selectors that already had this state emit no signal.
void MergeConflictViewController::setAllSelectors(bool on)
{
    for (QAbstractButton* selector : {static_cast<QAbstractButton*>(localVersionCheckBox_),
                                      static_cast<QAbstractButton*>(remoteVersionCheckBox_),
                                      static_cast<QAbstractButton*>(localCheckBox_),
                                      static_cast<QAbstractButton*>(remoteCheckBox_)})
        selector->setChecked(on);
    mergeConflictGraph_->local = on;
    mergeConflictGraph_->remote = on;
    mergeConflictGraph_->update();
}

void MergeConflictViewController::updateVersionButtons()
{
    if (!changedFile_ || !gitModule_)
        return;
    // The change type and icon come from the file's status and need no repository state. The git
    // point and commit details are added only when the side is known.
    const auto side = [this](MergeConflictButton* button, Status status, const ConflictSide* conflictSide) {
        button->setChange(ChangedFile::title(status), Theme::image(ChangedFile::iconName(status)));
        if (!conflictSide)
            return;
        button->setGitPoint(conflictSide->gitPoint);
        // The callback must capture the button and not conflictSide, which points into a local
        // variable of updateVersionButtons and is valid only during that call.
        if (conflictSide->commit)
            ConflictSides::loadDetails(gitModule_, *conflictSide->commit, button,
                                       [button](RevisionDetailsPtr details) { button->setRevisionDetails(std::move(details)); });
    };
    // Without a stored repository state both sides are passed as null, and the buttons then get
    // only their change type.
    const std::optional<ConflictSides> sides =
        repositoryState_ ? std::optional(ConflictSides::of(*repositoryState_)) : std::nullopt;
    side(localVersionCheckBox_, changedFile_->status(), sides ? &sides->local : nullptr);
    side(remoteVersionCheckBox_, changedFile_->workingDirectoryStatus(), sides ? &sides->remote : nullptr);
    updateResolveButton();
}

// Copies the new state to the twin selector. setChecked emits toggled only on a real change, which
// ends the echo: checking the Local box checks the large local button, whose signal sets the box
// to the state it already has, and nothing more is emitted.
void MergeConflictViewController::versionSelectionChanged(QObject* sender)
{
    // Null if the sender is no button, but it is used only in the branches where the sender is one
    // of the four selectors.
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (sender == localVersionCheckBox_ || sender == localCheckBox_) {
        (sender == localVersionCheckBox_ ? static_cast<QAbstractButton*>(localCheckBox_) : localVersionCheckBox_)
            ->setChecked(button->isChecked());
        mergeConflictGraph_->local = button->isChecked();
    } else if (sender == remoteVersionCheckBox_ || sender == remoteCheckBox_) {
        (sender == remoteVersionCheckBox_ ? static_cast<QAbstractButton*>(remoteCheckBox_) : remoteVersionCheckBox_)
            ->setChecked(button->isChecked());
        mergeConflictGraph_->remote = button->isChecked();
    }
    mergeConflictGraph_->update();
    updateResolveButton();
}

// Works out title, enabled state and the external tool button afresh from the checked states and
// the file's deletions, so it may be called at any time after a change to either. One chosen side
// takes or deletes the file, two mergeable sides merge it, and the rest keeps the disabled prompt.
void MergeConflictViewController::updateResolveButton()
{
    if (!changedFile_)
        return;
    // The side's own name needs a git point; until one is set the plain word is used.
    const auto name = [](const MergeConflictButton* button, const QString& fallback) {
        return button->gitPoint() ? button->gitPoint()->friendlyName() : fallback;
    };
    // Hidden first and shown again only in the merge case, since the external tool needs both
    // versions.
    externalToolButton_->hide();
    const bool local = localVersionCheckBox_->isChecked();
    const bool remote = remoteVersionCheckBox_->isChecked();
    QString title = tr("Select version to resolve with");
    bool enabled = false;
    if (local != remote) {
        // Only the chosen side's deletion counts here. If the remote side deleted the file,
        // choosing remote reads "Delete file", while choosing a local side named main reads
        // "Choose 'main'".
        const bool deleted = local ? localDeleted() : remoteDeleted();
        const QString side = local ? name(localVersionCheckBox_, QStringLiteral("Local"))
                                   : name(remoteVersionCheckBox_, QStringLiteral("Remote"));
        title = deleted ? tr("Delete file") : QStringLiteral("Choose '%1'").arg(side);
        enabled = true;
    } else if (local && !localDeleted() && !remoteDeleted()) {
        // Both sides checked while one of them deleted the file does not get here: the button
        // keeps its prompt and stays disabled.
        title = tr("Merge in Krel");
        enabled = true;
        externalToolButton_->show();
    }
    resolveButton_->setText(title);
    resolveButton_->setEnabled(enabled);
}

// Checks both sides again besides asking for the refresh. If one side deleted the file, that
// combination leaves Resolve disabled.
void MergeConflictViewController::refreshStatus()
{
    refreshWorkingCopy(repositoryController_);
    setAllSelectors(true);
}

// Acts on the selectors as they stand now. Nothing happens before showConflict has set a module
// and file, or after the repository controller has gone.
void MergeConflictViewController::resolve()
{
    if (!gitModule_ || !changedFile_ || !repositoryController_)
        return;
    const bool local = localVersionCheckBox_->isChecked();
    const bool remote = remoteVersionCheckBox_->isChecked();
    if (local && remote) {
        // The sheet does the merge and the callback only announces it. The path is copied, because
        // changedFile_ may name another file by the time the merge is finished.
        krel::ShowSideBySideMergeSheetCommand().execute(
            repositoryController_, *changedFile_,
            [self = QPointer(this), controller = QPointer(repositoryController_), path = changedFile_->path()] {
                announceResolved(controller, self, path);
            });
        return;
    }
    if (!local && !remote) {
        // updateResolveButton disables the button in this state, so this answers a direct call of
        // the public method.
        logError("Can not reach here. Neither local or remote version is selected");
        refreshStatus();
        return;
    }
    // From here on exactly one side is checked, so local alone decides which.
    const auto version = local ? UnmergedFileVersionType::local : UnmergedFileVersionType::remote;
    const MergeConflictButton* chosen = local ? localVersionCheckBox_ : remoteVersionCheckBox_;
    const QString side = chosen->gitPoint() ? chosen->gitPoint()->friendlyName()
                                            : (local ? QStringLiteral("Local") : QStringLiteral("Remote"));
    // Copies the module, file and version as they are at the click, so a confirmed choice is
    // applied to the file the question was about, even if the panel shows another one by then.
    const auto take = [self = QPointer(this), module = gitModule_, file = *changedFile_,
                       controller = QPointer(repositoryController_), version] {
        resolveWithSide(self, controller, module, file, version);
    };
    // Asked over the tab, not this panel: a refresh that replaces the panel meanwhile must not drop
    // the click.
    if (changedFile_->isSubmodule()) {
        // Choosing a side of a submodule can leave commits that only its detached HEAD holds, so
        // the question is about those. An ordinary file is asked about overwritten edits instead,
        // and both ways end in take.
        krel::LossConfirmation::askUnlessNothingLost(
            repositoryController_, krel::SubmoduleSide::choosing(gitModule_, *changedFile_, version, side), take,
            [controller = QPointer(repositoryController_)](const krel::ResultError& error) {
                if (controller)
                    controller->document()->showError(error);
            });
        return;
    }
    krel::ConfirmOverwritingEdits::thenResolve(repositoryController_, gitModule_, {changedFile_->path()}, side, take);
}

// Static because the panel may be gone when the confirmation is answered and again when git is
// done. The controller must still exist at the start, while later it is checked before an error is
// shown.
void MergeConflictViewController::resolveWithSide(const QPointer<MergeConflictViewController>& panel,
                                                  const QPointer<RepositoryController>& repositoryController,
                                                  const GitModulePtr& gitModule, const ChangedFile& file,
                                                  UnmergedFileVersionType version)
{
    if (!gitModule || !repositoryController)
        return;
    // Disabling Resolve prevents a second click while git runs, but also makes Qt move the focus.
    // The widget that received it is remembered, so that announceResolved can tell this move from
    // one the user made.
    const QPointer<QWidget> keysWentTo =
        panel ? krel::accessibility::keysHandedOn(panel, [panel] { panel->resolveButton_->setEnabled(false); }) : nullptr;
    krel::CommandSupport::runInOrder<krel::GitResult<std::monostate>>(
        [module = gitModule, file, version] { return resolveSide(*module, file, version); },
        // A refresh may replace the panel while git runs: its outcome is shown all the same, and a
        // refresh that began before git was done must be followed by one that sees the file resolved.
        [self = panel, controller = repositoryController, path = file.path(),
         keysWentTo](krel::GitResult<std::monostate> outcome) {
            if (!outcome.ok()) {
                // The selectors were not reset, so this restores the title and enables the button
                // again for another try.
                if (self)
                    self->updateResolveButton();
                if (controller)
                    controller->document()->showError(outcome.error());
                return;
            }
            // Both branches refresh the working copy; a panel that still exists also resets its
            // selectors.
            if (self)
                self->refreshStatus();
            else
                refreshWorkingCopy(controller);
            announceResolved(controller, self, path, keysWentTo);
        });
}

void MergeConflictViewController::resolveInExternalMergeTool()
{
    if (!gitModule_ || !changedFile_ || !repositoryController_)
        return;
    logInfo("Merge conflict in '" + changedFile_->path() + "' using merge tool");
    // The button is hidden when a side deleted the file, so this check is for direct calls. It is
    // only logged, and no tool is started.
    if (localDeleted() || remoteDeleted()) {
        logError("Cannot merge conflict when one of files is deleted.");
        return;
    }
    // A tool that cannot start, or fails, is told, not only logged.
    const auto tell = [controller = QPointer(repositoryController_)](const krel::GitResult<std::monostate>& outcome) {
        // The outcome may arrive after the tab was closed, so the controller is checked then and
        // not when the tool is started.
        if (!outcome.ok() && controller)
            controller->document()->showError(outcome.error());
    };
    ExternalMergeSession::start(gitModule_, *changedFile_, krel::UserDefaults::standard().externalMergeTool(), tell,
                                tell);
    // Does not depend on how the tool fared: that is reported through tell and not looked at here.
    refreshStatus();
}

// Staging is left to the commit view, looked up at each click. If the view is missing or of
// another type, the click does nothing.
void MergeConflictViewController::stageFile()
{
    if (!repositoryController_ || !changedFile_)
        return;
    if (auto* commit = qobject_cast<CommitController*>(repositoryController_->commitView()))
        commit->stage({*changedFile_});
}

} // namespace krel
