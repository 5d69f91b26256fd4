/*
 * Shows one stash with a checkbox for deleting it afterwards, and applies or pops it as a logged
 * job. The constructor builds the view and ties the warning icon to the checkbox. On submit the
 * choice is fixed, the stash's present place in the list is looked up, and the result goes back
 * through the sheet's handle, which ends the sheet or returns it to the user.
 */
#include "Commands/Stash/ApplyStashController.h"

#include "Appearance/Theme.h"
#include "Git/Commands/Stashes/ApplyStash.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

ApplyStashController::ApplyStashController(GitModulePtr gitModule, std::shared_ptr<const StashRevision> stash,
                                           QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), stash_(std::move(stash))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Apply"));
    messageLabel = makeTitleLabel(tr("Apply Stash"));
    gitPointView = new GitPointView(contentView());
    gitPointView->setGitPoint(AnyGitPoint(RevisionPtr(stash_)));
    // A choice that deletes is made afresh each time: a later Apply is never silently a pop.
    deleteAfterApplyCheckbox = new QCheckBox(tr("Delete stash after applying"), contentView());
    deleteAfterApplyWarningIcon = new QLabel(contentView());
    deleteAfterApplyWarningIcon->setPixmap(Theme::image(Theme::shared().resourceCaution).pixmap(16, 16));
    // `toggled` fires only when the state changes, so the icon's first state has to be set by
    // hand; the connection below takes over from there.
    deleteAfterApplyWarningIcon->setVisible(deleteAfterApplyCheckbox->isChecked());
    auto* option = new QHBoxLayout;
    option->addWidget(deleteAfterApplyCheckbox);
    option->addWidget(deleteAfterApplyWarningIcon);
    option->addStretch(1);
    column->addWidget(messageLabel);
    column->addWidget(gitPointView);
    column->addLayout(option);
    column->addStretch(1);
    resize(480, 170);
    connect(deleteAfterApplyCheckbox, &QCheckBox::toggled, deleteAfterApplyWarningIcon, &QLabel::setVisible);
}

void ApplyStashController::submit()
{
    // A second submit while a job runs is ignored, so one sheet does not apply the stash twice at
    // the same time.
    if (longOperationInProgress)
        return;
    // Read before the job starts: the job works with a fixed choice and touches no widget.
    const bool pop = deleteAfterApplyCheckbox->isChecked();
    const QString title = StashRevision::displayText(stash_->header().message);
    startJob("Apply stash '" + title + "'", Job::logged,
             [module = gitModule_, stash = stash_, pop](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                 sheet.showStatus(QStringLiteral("Applying stash…"));
                 // git pops only an entry named by its place in the list, not by commit id, and
                 // that place shifts: stash@{0} becomes stash@{1} once another stash is pushed. So
                 // the selector is looked up just before use, and a failed lookup ends the sheet
                 // with its error before anything is applied.
                 const auto current = git::stashes::currentSelector(*module, *stash);
                 if (!current.ok()) {
                     sheet.end(KrelSheetResult::failure(current.error()));
                     return;
                 }
                 // Must be taken before applyStash runs, as it marks the state that endOrRefuse
                 // compares against.
                 const auto unchanged = repositoryUnchangedSince(module);
                 const auto applied = git::stashes::applyStash(*module, current.value(), pop, monitor);
                 // A conflicted apply is left to its bar; one git refused outright comes back as chosen.
                 sheet.endOrRefuse(*monitor, applied, unchanged);
             });
}

} // namespace krel
