/*
 * Checks a new branch name as it is typed and, on Submit, runs the rename as a job. The
 * constructor fills the sheet and finds out whether the remote branch can be renamed along; each
 * edit then goes through updateSubmitButton, and submit checks once more with isInputValid.
 * RenameJob carries copies of what it needs, so its git steps don't read the widgets. After the
 * local rename succeeds, each way out of the job also queues the change of the stored references,
 * because the old name is gone from then on.
 */
#include "Commands/Branch/RenameLocalBranchWindowController.h"

#include "Commands/Branch/BranchNameField.h"
#include "Git/Commands/Branches/Branches.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// The steps run in a fixed order: local branch, remote branch, upstream, settings. A later failure
// doesn't undo an earlier step.
struct RenameJob {
    GitModulePtr gitModule;
    std::shared_ptr<const LocalBranch> branch;
    QString newName;
    std::shared_ptr<const RemoteBranch> remoteBranch; // set when the remote branch is renamed too

    // On the main thread: the live settings, not a copy taken at Submit, so that nothing changed
    // meanwhile is lost.
    static void renameReferences(const GitModulePtr& module, QList<std::pair<QString, QString>> renames)
    {
        // Queued, so run goes on and may return before the settings have changed. The lambda holds
        // its own copies of the module and the list, since the caller's are gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [module, renames] {
                module->settings().modify([&](RepositorySettings::Values& values) {
                    for (const auto& [from, to] : renames)
                        RenameLocalBranchWindowController::renameInSettings(values, from, to);
                });
                // Saved after modify has applied the whole list, so local and remote names reach
                // the disk together.
                RepositorySettings::save(*module);
            },
            Qt::QueuedConnection);
    }

    // Empty when git refused the new name: the sheet then stays open with it.
    std::optional<KrelSheetResult> run(const BranchJobSheet::Handle& sheet,
                                       const std::shared_ptr<JobMonitor>& monitor) const
    {
        sheet.showStatus(QStringLiteral("Renaming branch…"));
        const auto renamed = git::branches::rename(*gitModule, branch->name(), newName, monitor);
        if (!renamed.ok()) {
            // A cancel also shows up as a failed rename, so it is told apart first: it ends the
            // sheet, while a real refusal leaves it open for another name.
            if (monitor->isCanceled())
                return KrelSheetResult::cancel();
            sheet.refuse(*monitor, renamed.error());
            return std::nullopt;
        }
        // The branch object still carries the old name after the rename. With topic renamed to
        // feature, the pair is refs/heads/topic and refs/heads/feature.
        QList<std::pair<QString, QString>> renames{{branch->fullReference(), "refs/heads/" + newName}};
        if (remoteBranch) {
            sheet.showStatus(QStringLiteral("Renaming remote branch…"));
            const auto pushed = git::branches::renameOnRemote(
                *gitModule, remoteBranch->remote(), remoteBranch->shortName(), remoteBranch->sha(), newName, monitor);
            if (!pushed.ok()) {
                // The local branch is already renamed although the push failed, so its pair must
                // still be applied or pins and filter would point at a reference that no longer
                // exists.
                renameReferences(gitModule, renames);
                return KrelSheetResult::failure(pushed.error());
            }
            // The push moved the remote-tracking branch too.
            const QString newRemoteReference = "refs/remotes/" + remoteBranch->remote() + "/" + newName;
            renames.append({remoteBranch->fullReference(), newRemoteReference});
            sheet.showStatus(QStringLiteral("Updating tracking reference…"));
            // The local branch answers to newName by now, so the upstream is set under that name,
            // not under branch->name().
            const auto tracked = git::branches::setUpstream(*gitModule, newName, newRemoteReference, monitor);
            if (!tracked.ok()) {
                // Here the list holds both pairs: only the upstream setting failed, and both
                // branches have moved.
                renameReferences(gitModule, renames);
                return KrelSheetResult::failure(tracked.error());
            }
        }
        renameReferences(gitModule, renames);
        return KrelSheetResult::success();
    }
};

} // namespace

RenameLocalBranchWindowController::RenameLocalBranchWindowController(GitModulePtr gitModule,
                                                                     RepositoryReferences repositoryReferences,
                                                                     std::shared_ptr<const LocalBranch> branch,
                                                                     std::optional<QString> newName, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), repositoryReferences_(std::move(repositoryReferences)),
      branch_(std::move(branch)), newName_(std::move(newName))
{
    createStatusRow();
    submitButton->setText(QStringLiteral("Rename"));
    messageLabel = makeTitleLabel("Rename '" + branch_->name() + "'");
    newBranchNameTextField = makeBranchNameField(contentView(), repositoryReferences_);
    renameRemoteBranchCheckbox = new QCheckBox(contentView());
    renameRemoteBranchCheckbox->hide();
    auto* column = new QVBoxLayout(contentView());
    column->setContentsMargins(20, 20, 20, 12);
    column->addWidget(messageLabel);
    column->addWidget(fieldLabel(tr("New name:"), newBranchNameTextField));
    column->addWidget(newBranchNameTextField);
    column->addWidget(renameRemoteBranchCheckbox);
    column->addStretch(1);

    // Before the first check, so that the name shown at once is checked in full.
    remoteBranches_ = repositoryReferences_.remoteBranches();
    checkNamesOnDisk(gitModule_, ReferenceSite::namesOf(repositoryReferences_.items()), newBranchNameTextField);
    // Called before the signals are connected, so filling the field doesn't trigger a check of its
    // own; refresh runs the check once itself.
    refresh(false);

    if (const auto& upstream = branch_->upstreamFullReference()) {
        for (const auto& remote : remoteBranches_) {
            if (remote->fullReference() != *upstream)
                continue;
            // Only an upstream with the same short name is offered. A local topic that follows
            // topic on the remote gets the checkbox; one that follows main doesn't, since renaming
            // main along with it would be a surprise. remoteBranch_ then stays null and the
            // checkbox hidden.
            if (remote->shortName() == branch_->name()) {
                remoteBranch_ = remote;
                renameRemoteBranchCheckbox->setText("Also rename '" + remote->name() + "'");
                renameRemoteBranchCheckbox->show();
            }
            break;
        }
    }
    resizeWideForProblems();
    connect(newBranchNameTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
    connect(renameRemoteBranchCheckbox, &QCheckBox::toggled, this, [this] { updateSubmitButton(); });
}

// With keepInput the typed text stays and only the check is repeated. Otherwise the field goes
// back to the proposed name, or to the current name when none was proposed.
void RenameLocalBranchWindowController::refresh(bool keepInput)
{
    if (!keepInput)
        newBranchNameTextField->setText(newName_.value_or(branch_->name()));
    updateSubmitButton();
}

bool RenameLocalBranchWindowController::isInputValid() const
{
    // The check is const in the base class but also writes the status row. Hiding the row first
    // clears the message of the previous check, so a quiet return leaves no stale text.
    auto* self = const_cast<RenameLocalBranchWindowController*>(this);
    self->setStatus(SheetStatus::hidden);
    const QString text = newBranchNameTextField->text();
    const QString lower = text.toLower();
    if (lower.isEmpty())
        return false;
    if (renameRemoteBranchCheckbox->isChecked()) {
        // Advice, not a refusal: it stays visible when the name passes, and a later problem
        // replaces it.
        self->setStatus(SheetStatus::warning, QStringLiteral("Renaming can break tracking references for other users"));
        const std::optional<QString> upstreamRemote = branch_->upstreamRemoteName();
        for (const auto& remote : remoteBranches_) {
            // Compared without regard to case, and only on the remote of the upstream: Topic
            // clashes with topic there, while a topic on another remote doesn't matter.
            if (remote->shortName().toLower() != lower || !upstreamRemote || *upstreamRemote != remote->remote())
                continue;
            self->setStatus(SheetStatus::warning, "Branch " + remote->name() + " already exists");
            return false;
        }
    }
    if (lower == branch_->name())
        return false;
    // Taken once, so that the clash check and the name check below judge the same list.
    const QStringList onDisk = referencesOnDisk();
    // The branch itself counts: a name differing from it in case alone is refused as well.
    if (const auto clash = branchNameClash(text, branchNamesOf(onDisk), QStringLiteral("Branch "))) {
        self->setStatus(SheetStatus::warning, *clash);
        return false;
    }
    if (const auto message =
            newReferenceNameProblem(text, localBranchSite(gitModule_, onDisk, branch_->fullReference()))) {
        self->setStatus(SheetStatus::error, *message);
        return false;
    }
    return true;
}

void RenameLocalBranchWindowController::submit()
{
    const QString newName = newBranchNameTextField->text();
    if (newName.isEmpty() || !isInputValid())
        return;
    // remoteBranch_ goes into the job only when the box is checked; null tells run to leave the
    // remote alone.
    const RenameJob job{gitModule_, branch_, newName,
                        renameRemoteBranchCheckbox->isChecked() ? remoteBranch_ : nullptr};
    startJob("Rename branch '" + newName + "'", Job::logged, [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
        // An empty result means that the name was refused. The sheet is then not ended, and the
        // user can try again.
        if (auto result = job.run(sheet, monitor))
            sheet.end(std::move(*result));
    });
}

void RenameLocalBranchWindowController::renameInSettings(RepositorySettings::Values& values,
                                                         const QString& oldReference, const QString& newReference)
{
    // The new name takes the place of the first match: [a, old, b] becomes [a, new, b]. If the new
    // name is pinned already, the old one just goes: [old, b, new] becomes [b, new], without a
    // duplicate. A reference that isn't pinned doesn't become so.
    if (const qsizetype pinned = values.pinnedReferences.indexOf(oldReference); pinned >= 0) {
        values.pinnedReferences.removeAll(oldReference);
        if (!values.pinnedReferences.contains(newReference))
            values.pinnedReferences.insert(std::min(pinned, values.pinnedReferences.size()), newReference);
    }
    if (const qsizetype filtered = values.filterReferences.indexOf(oldReference); filtered >= 0)
        values.filterReferences[filtered] = newReference;
}

} // namespace krel
