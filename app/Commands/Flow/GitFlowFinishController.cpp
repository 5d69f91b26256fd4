/*
 * Runs the sheet that finishes a git-flow branch. The constructor creates only the controls its
 * kind needs and leaves the other pointers null, and later code reads that null as "does not
 * apply". `refresh` then loads the settings off the GUI thread; until they arrive `gitflow_` is
 * empty and the input counts as invalid. `submit` copies what was chosen into a job, so the job
 * itself reads no widget.
 */
#include "Commands/Flow/GitFlowFinishController.h"

#include "Commands/Flow/GitFlowRepository.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

GitFlowFinishController::GitFlowFinishController(GitModulePtr gitModule, GitFlowBranchKind kind,
                                                 QList<std::shared_ptr<const LocalBranch>> localBranches,
                                                 std::shared_ptr<const LocalBranch> branch, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), kind_(kind), localBranches_(std::move(localBranches)),
      branch_(std::move(branch))
{
    auto* column = makeColumn(kind_ == GitFlowBranchKind::release);
    const QString title = gitFlowKindTitle(kind_);
    submitButton->setText("Finish " + title);
    messageLabel = makeTitleLabel("Finish " + title);
    gitflowBranchesPopUpButton = new QComboBox(contentView());
    auto* form = new QFormLayout;
    form->addRow(title + ":", gitflowBranchesPopUpButton);
    column->addWidget(messageLabel);
    column->addLayout(form);
    deleteBranchesCheckbox = new QCheckBox(tr("Delete branch"), contentView());
    // The start value for releases and hotfixes; for a feature `refresh` replaces it with the
    // remembered one.
    deleteBranchesCheckbox->setChecked(true);
    column->addWidget(deleteBranchesCheckbox);
    if (kind_ == GitFlowBranchKind::feature) {
        rebaseCheckbox = new QCheckBox(tr("Rebase before merging"), contentView());
        noFastForwardCheckbox = new QCheckBox(tr("No fast-forward"), contentView());
        column->addWidget(rebaseCheckbox);
        column->addWidget(noFastForwardCheckbox);
    } else {
        if (kind_ == GitFlowBranchKind::release) {
            backMergeIntoDevelopCheckbox = new QCheckBox(tr("Back-merge into develop"), contentView());
            backMergeIntoDevelopCheckbox->setChecked(true);
            column->addWidget(backMergeIntoDevelopCheckbox);
        }
        messageTextView = new QPlainTextEdit(contentView());
        // Tab leads on to the buttons rather than into the message, else they are out of the keys' reach.
        messageTextView->setTabChangesFocus(true);
        column->addWidget(fieldLabel(tr("Tag message:"), messageTextView));
        column->addWidget(messageTextView, 1);
        connect(messageTextView, &QPlainTextEdit::textChanged, this, [this] {
            updateSubmitButton();
            showMessageProblem();
        });
    }
    column->addStretch(1);
    resize(500, kind_ == GitFlowBranchKind::feature ? 200 : 320);
    refresh(false);
    // The message starts out blank, so a release or hotfix sheet opens with the warning.
    showMessageProblem();
}

// The argument is ignored: the feature boxes are reset on each call, while a typed tag message is
// left alone.
void GitFlowFinishController::refresh(bool)
{
    if (kind_ == GitFlowBranchKind::feature) {
        const UserDefaults& defaults = UserDefaults::standard();
        deleteBranchesCheckbox->setChecked(defaults.value(PreferenceKey::gitFlowFinishFeatureDeleteBranches));
        rebaseCheckbox->setChecked(defaults.value(PreferenceKey::gitFlowFinishFeatureRebase));
        noFastForwardCheckbox->setChecked(defaults.value(PreferenceKey::gitFlowFinishFeatureNoFastForward));
    }
    updateSubmitButton();
    gitflow::loadSettings(this, gitModule_, [this](const std::optional<GitFlowSettings>& settings) {
        // Without settings the list stays as it was; after a first load that means empty, and the
        // sheet cannot be submitted.
        if (!settings)
            return;
        gitflow_ = settings;
        const QString& prefix = gitFlowPrefix(*gitflow_, kind_);
        QList<std::shared_ptr<const LocalBranch>> branches;
        // With the prefix feature/, feature/login is kept and develop is not. An empty prefix
        // would match each local branch.
        for (const auto& branch : localBranches_)
            if (branch->name().startsWith(prefix))
                branches.append(branch);
        branches_ = gitflow::sortedByName(branches);
        // The sheet's branch is selected, or the first when it is not listed; an empty list leaves
        // index -1, which `isInputValid` rejects.
        gitflow::fillBranchItems(*gitflowBranchesPopUpButton, branches_, branch_ ? branch_->name() : QString(), 0);
        updateSubmitButton();
    });
}

bool GitFlowFinishController::hasTagMessage() const
{
    // A feature has no message field and passes.
    return !messageTextView || !messageTextView->toPlainText().trimmed().isEmpty();
}

// git-flow would write an annotated tag with nothing in it: the tag needs its words first.
void GitFlowFinishController::showMessageProblem()
{
    // While the job runs the status line belongs to its progress, which a warning must not
    // replace.
    if (!longOperationInProgress && messageTextView)
        setStatus(hasTagMessage() ? SheetStatus::hidden : SheetStatus::warning,
                  hasTagMessage() ? QString() : "Enter a tag message: the " + gitFlowKindWord(kind_) + " is tagged with it.");
}

bool GitFlowFinishController::isInputValid() const
{
    const int index = gitflowBranchesPopUpButton->currentIndex();
    // The row indexes `branches_`, because both are filled from the same sorted list in the same
    // order.
    return gitflow_ && index >= 0 && index < branches_.size() && hasTagMessage();
}

void GitFlowFinishController::submit()
{
    if (longOperationInProgress || !isInputValid())
        return;
    // git-flow is given the name without its prefix: release/1.2 with the prefix release/ becomes
    // 1.2.
    const auto& branch = branches_[gitflowBranchesPopUpButton->currentIndex()];
    // The prefix is taken as written: it is no pattern.
    const QString name = branch->name().mid(gitFlowPrefix(*gitflow_, kind_).size());
    if (kind_ == GitFlowBranchKind::feature) {
        // Remembered before the job starts, so the choices are kept even if finishing fails.
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(PreferenceKey::gitFlowFinishFeatureDeleteBranches, deleteBranchesCheckbox->isChecked());
        defaults.set(PreferenceKey::gitFlowFinishFeatureRebase, rebaseCheckbox->isChecked());
        defaults.set(PreferenceKey::gitFlowFinishFeatureNoFastForward, noFastForwardCheckbox->isChecked());
    }
    const bool feature = kind_ == GitFlowBranchKind::feature;
    const QString word = gitFlowKindWord(kind_);
    // The delete and back-merge boxes go in inverted: a checked box gives false. A hotfix has no
    // back-merge box and gives false as well, and the two feature options are false for the other
    // kinds, where their boxes are null.
    const git::flow::FinishOptions options{feature && rebaseCheckbox->isChecked(), !deleteBranchesCheckbox->isChecked(),
                                           feature && noFastForwardCheckbox->isChecked(),
                                           backMergeIntoDevelopCheckbox && !backMergeIntoDevelopCheckbox->isChecked()};
    // Passed as typed, surrounding blanks included; none for a feature.
    const std::optional<QString> message =
        messageTextView ? std::optional<QString>(messageTextView->toPlainText()) : std::nullopt;
    startJob("Finish Git Flow " + gitFlowKindTitle(kind_) + " '" + name + "'", Job::foreground,
             [module = gitModule_, word, options, name, message](const Handle& sheet,
                                                          const std::shared_ptr<JobMonitor>& monitor) {
                 sheet.showStatus("Finishing " + word + "…");
                 // Has to be taken before git-flow runs, as the state to compare with afterwards.
                 const auto unchanged = repositoryUnchangedSince(module);
                 const auto finished = git::flow::finish(*module, word, name, options, message, monitor);
                 sheet.endOrRefuse(*monitor, finished, unchanged);
             });
}

} // namespace krel
