/*
 * Shows the merge sheet, predicts conflicts while it is open and runs the merge as a job. The
 * constructor fills the controls and restores the mode saved for this repository; sheetDidAppear()
 * starts the prediction, which only sets the status and emits a signal. submit() saves the mode,
 * leaves the merge type in a property for the command that opened the sheet, and starts a MergeJob
 * with its own copies of the inputs.
 */
#include "Commands/Branch/Merge/MergeWindowController.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Merge/MergeType.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Carries the sheet's inputs by value, so the job reads no widget while it runs.
struct MergeJob {
    GitModulePtr gitModule;
    ReferencePtr source;
    std::shared_ptr<const LocalBranch> destination;
    MergeType option;
    SubmodulesToUpdate submodules;

    void run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        // Made before the checkout, so that a failed checkout and the merge are both measured from
        // the same start.
        const auto unchanged = repositoryUnchangedSince(gitModule);
        // Git merges into HEAD, so the destination must be checked out first; if that fails, no
        // merge is tried.
        if (!destination->isActive()) {
            sheet.showStatus(QStringLiteral("Checkout…"));
            const auto checkout = git::checkout::branch(*gitModule, *destination, false, monitor);
            if (!checkout.ok()) {
                sheet.endOrRefuse(*monitor, checkout, unchanged);
                return;
            }
        }
        sheet.showStatus(QStringLiteral("Merging…"));
        const auto merged = git::merge::run(*gitModule, *source, option, monitor);
        BranchJobSheet::finishOperation(sheet, *gitModule, merged, submodules, monitor, unchanged);
    }
};

} // namespace

MergeWindowController::MergeWindowController(RepositoryDocument* document, ReferencePtr source,
                                             std::shared_ptr<const LocalBranch> destination,
                                             SubmodulesToUpdate submodulesToUpdate, QWidget* parent)
    : BranchJobSheet(parent), document_(document), source_(std::move(source)),
      destination_(std::move(destination)), submodulesToUpdate_(std::move(submodulesToUpdate))
{
    QVBoxLayout* column = makeColumn(true);
    submitButton->setText(tr("Merge"));
    column->addWidget(makeTitleLabel(tr("Merge")));
    auto* form = new QFormLayout;
    currentGitPointView = new GitPointView(contentView());
    anotherGitPointView = new GitPointView(contentView());
    optionsPopUpButton = new QComboBox(contentView());
    optionsPopUpButton->addItems({tr("Fast-forward if possible"), tr("No fast-forward")});
    // The separator counts as a row, so moving it would change the meaning of the saved index.
    optionsPopUpButton->insertSeparator(2);
    optionsPopUpButton->addItems({tr("Squash"), tr("No commit")});
    form->addRow(tr("Into:"), currentGitPointView);
    form->addRow(tr("Merge:"), anotherGitPointView);
    form->addRow(tr("Options:"), optionsPopUpButton);
    column->addLayout(form);
    column->addStretch(1);

    currentGitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(destination_)));
    anotherGitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(source_)));
    // Each repository keeps its own: a mode chosen for one is no choice made for another.
    const GitModulePtr module = document_ ? document_->gitModule() : nullptr;
    const int stored = module ? int(module->settings().values().mergeType.value_or(0)) : 0;
    // A saved index that maps to no merge type falls back to row 0, as does a repository with
    // nothing saved.
    optionsPopUpButton->setCurrentIndex(mergeOptionIndex(stored) ? stored : 0);
}

void MergeWindowController::sheetDidAppear()
{
    const GitModulePtr module = document_ ? document_->gitModule() : nullptr;
    if (!module)
        return;
    // Off the interface's thread: a merge of large trees takes a while to predict.
    runInBackground(QStringLiteral("Merge test"), [this, module, source = source_,
                                                   destination = destination_->fullReference()](const auto&) {
        const auto test = git::merge::test(*module, *source, destination);
        // Returned rather than done here, because it touches widgets, which Qt allows only on the
        // interface's thread.
        return std::function<void()>([this, test] {
            if (test.ok() && test.value() == git::merge::TestResult::conflict)
                setStatus(SheetStatus::warning, tr("Merge will cause conflicts"));
            else if (test.ok() && test.value() == git::merge::TestResult::success)
                setStatus(SheetStatus::success, tr("Merge can be done without conflicts"));
            // Sent also when the test failed or gave another result, with the status left as it
            // was.
            emit predictionShown();
        });
    });
}

void MergeWindowController::submit()
{
    const GitModulePtr module = document_ ? document_->gitModule() : nullptr;
    // Empty for a row with no merge type; submit() then does nothing.
    const std::optional<MergeType> option = mergeOptionIndex(optionsPopUpButton->currentIndex());
    if (longOperationInProgress || !module || !option)
        return;
    // The row index is saved here, while the property below carries the MergeType number: for
    // Squash these are 3 and 2.
    module->settings().modify([index = optionsPopUpButton->currentIndex()](RepositorySettings::Values& values) {
        values.mergeType = index;
    });
    RepositorySettings::save(*module);
    // The command opens the commit view after a merge that left its result uncommitted.
    setProperty(mergeOptionProperty, int(*option));
    const MergeJob job{module, source_, destination_, *option, submodulesToUpdate_};
    startJob("Merge '" + source_->name() + "' into '" + destination_->name() + "'", Job::logged,
             [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) { job.run(sheet, monitor); });
}

} // namespace krel
