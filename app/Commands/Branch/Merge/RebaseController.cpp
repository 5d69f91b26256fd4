/*
 * Shows the rebase sheet, finds out in the background what the rebase would do, and runs it as a
 * job. sheetDidAppear() predicts conflicts and collects the branches that sit on the commits to be
 * rebased; until that result is back and loaded_ is set, submit() does nothing. The worker puts
 * its findings in a RebaseLoad, and the function it returns carries them into the sheet. submit()
 * then packs the choices into a RebaseJob, which works from its own copies.
 */
#include "Commands/Branch/Merge/RebaseController.h"

#include "Appearance/Theme.h"
#include "Commands/StartPoint.h"
#include "Git/Commands/Revision/MergeBase.h"
#include "Git/Commands/Revision/Patches/RebaseTest.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Rebase/RebaseAutostash.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <unordered_set>

namespace krel {

namespace {

struct RebaseJob {
    GitModulePtr gitModule;
    std::shared_ptr<const LocalBranch> source;
    QString onto;
    bool autostash = false;
    bool updateRefs = false;
    SubmodulesToUpdate submodules;

    void run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        const auto unchanged = repositoryUnchangedSince(gitModule);
        sheet.showStatus(QStringLiteral("Rebasing…"));
        // Without a branch name git rebase works on HEAD; given one, it switches to that branch
        // first. So the name is passed only when the source is not checked out.
        const std::optional<QString> branch = source->isActive() ? std::nullopt : std::optional(source->name());
        const auto rebased = rebaseautostash::run(*gitModule, [&] {
            return git::rebase::onto(*gitModule, onto, branch, {.autostash = autostash, .updateRefs = updateRefs},
                                     monitor);
        });
        BranchJobSheet::finishOperation(sheet, *gitModule, rebased, submodules, monitor, unchanged);
    }
};

// What the load finds; an error ends the sheet.
struct RebaseLoad {
    std::optional<ResultError> error;
    // Empty when the test itself failed; the sheet then shows no prediction but can still be
    // submitted.
    std::optional<git::revisions::RebaseTestResult> prediction;
    std::vector<std::shared_ptr<const LocalBranch>> branches;
};

} // namespace

RebaseController::RebaseController(RepositoryDocument* document,
                                   std::shared_ptr<const Branch> srcBranch, std::shared_ptr<const GitPoint> rebaseOn,
                                   SubmodulesToUpdate submodulesToUpdate, bool workingDirectoryIsDirty, QWidget* parent)
    : BranchJobSheet(parent), document_(document), srcBranch_(std::move(srcBranch)),
      localSource_(std::dynamic_pointer_cast<const LocalBranch>(srcBranch_)),
      rebaseOn_(std::move(rebaseOn)), submodulesToUpdate_(std::move(submodulesToUpdate)),
      workingDirectoryIsDirty_(workingDirectoryIsDirty)
{
    QVBoxLayout* column = makeColumn(false);
    submitButton->setText(tr("Rebase"));
    column->addWidget(makeTitleLabel(tr("Rebase")));
    auto* form = new QFormLayout;
    currentGitPointView = new GitPointView(contentView());
    anotherGitPointView = new GitPointView(contentView());
    form->addRow(tr("Rebase:"), currentGitPointView);
    form->addRow(tr("Onto:"), anotherGitPointView);
    column->addLayout(form);
    stashAndReapplyCheckbox = new QCheckBox(tr("Stash and reapply local changes"), contentView());
    column->addWidget(stashAndReapplyCheckbox);
    updateRefsCheckboxContainer = new QWidget(contentView());
    auto* container = new QVBoxLayout(updateRefsCheckboxContainer);
    container->setContentsMargins(0, 0, 0, 0);
    updateRefsCheckbox = new QCheckBox(tr("Move the branches stacked on the rebased commits"), updateRefsCheckboxContainer);
    tableView = new QListWidget(updateRefsCheckboxContainer);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    container->addWidget(updateRefsCheckbox);
    container->addWidget(tableView);
    updateRefsCheckboxContainer->hide();
    column->addWidget(updateRefsCheckboxContainer);
    column->addStretch(1);

    currentGitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(srcBranch_)));
    anotherGitPointView->setGitPoint(AnyGitPoint(rebaseOn_));
    updateRefsCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::rebaseSheetUpdateRefs));
    stashAndReapplyCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::rebaseSheetAutostash));
    // Connected after setChecked(), which therefore triggers nothing; the first layout is done by
    // the call below.
    connect(updateRefsCheckbox, &QCheckBox::toggled, this, [this] { updateBranchesTable(); });
    updateBranchesTable();
    // Until the branches to move along are known.
    updateSubmitButton();
}

// Walks the commit list once from the top, keeping a set of the commits reached from the source so
// far. This relies on children standing before their parents. With source D, its parent C and an
// unrelated X listed as D, X, C: D puts C in the set, X is passed over, and C matches. A parent
// listed above its child would be missed.
std::vector<std::shared_ptr<const LocalBranch>> RebaseController::updateRefsBranches(
    const RevisionStorage& storage, const RepositoryReferences& references, const Sha& source, const Sha& mergeBase)
{
    std::vector<std::shared_ptr<const LocalBranch>> branches;
    std::unordered_set<Sha> wanted{source};
    const auto& shas = storage.shas();
    const auto& bySha = references.referencesBySha();
    for (size_t index = 0; index < shas.size(); ++index) {
        const Sha& sha = shas[index];
        if (wanted.contains(sha)) {
            // The map gives positions into items(), and one commit can carry several references;
            // those that are not local branches fall out at the cast.
            if (const auto found = bySha.constFind(sha); found != bySha.cend()) {
                for (const quint32 position : *found) {
                    auto branch = std::dynamic_pointer_cast<const LocalBranch>(references.items()[position]);
                    if (branch && !branch->isActive())
                        branches.push_back(std::move(branch));
                }
            }
            ShaBufferIterator parents = storage.parentsOf(index);
            // All parents are added, so both sides of a merge commit are followed.
            while (const std::optional<Sha> parent = parents.next())
                wanted.insert(*parent);
        }
        if (sha == mergeBase)
            break;
    }
    return branches;
}

void RebaseController::sheetDidAppear()
{
    const RepositoryDataPtr data = document_ ? document_->repositoryData() : nullptr;
    const GitModulePtr module = document_ ? document_->gitModule() : nullptr;
    if (!module || !data || !data->revisionStorage || !data->references)
        return;
    const std::optional<Sha> target = StartPoint::commitOf(*rebaseOn_);
    // The result is set before endSheet(), so the sheet closes with an error. When both checks
    // fail, the message is the one about the destination.
    if (!target || !localSource_) {
        result = KrelSheetResult::failure(ResultError(ResultError::Kind::generic, target ? "Only a local branch can be rebased"
                                                                                         : "Cannot get destination sha for rebase"));
        endSheet();
        return;
    }
    runInBackground(QStringLiteral("Rebase test"), [this, module, data, target = *target, source = localSource_,
                                                    onto = rebaseOn_->objectName()](const auto&) {
        RebaseLoad load;
        // A failed test costs only the prediction and is logged; a failed merge base, below, ends
        // the sheet, because the branches to move cannot be found without it.
        const auto test = git::revisions::testRebase(*module, *source, onto);
        if (test.ok())
            load.prediction = test.value();
        else
            logWarning("windowDidLoad(): " + test.error().description());
        const auto base = git::revisions::mergeBase(*module, source->sha(), target);
        if (!base.ok())
            load.error = ResultError(ResultError::Kind::generic, "Cannot get merge base: '" + source->sha().hexString() +
                                                                     "..." + target.hexString() + "':\n" +
                                                                     base.error().description());
        else
            load.branches = updateRefsBranches(*data->revisionStorage, *data->references, source->sha(), base.value());
        // Members and widgets are changed in here and not in the worker, since Qt widgets belong
        // to the interface's thread.
        return std::function<void()>([this, load] {
            if (load.error) {
                result = KrelSheetResult::failure(*load.error);
                endSheet();
                return;
            }
            using git::revisions::RebaseTestResult;
            // An empty prediction equals none of these values, so the status is left as it was.
            if (load.prediction == RebaseTestResult::conflict)
                setStatus(SheetStatus::warning, tr("Rebase will cause conflicts"));
            else if (load.prediction == RebaseTestResult::success)
                setStatus(SheetStatus::success, tr("Rebase can be done without conflicts"));
            else if (load.prediction == RebaseTestResult::likelyConflict)
                setStatus(SheetStatus::warning,
                          tr("Rebase will likely cause conflicts (its many commits were judged together)"));
            else if (load.prediction == RebaseTestResult::likelySuccess)
                setStatus(SheetStatus::success,
                          tr("Rebase can likely be done without conflicts (its many commits were judged together)"));
            // Order matters: updateBranchesTable() reads localBranches_ and measures the first
            // row, so both the list and its rows must be in place before it runs.
            localBranches_ = load.branches;
            updateRefsCheckboxContainer->setVisible(!localBranches_.empty());
            tableView->clear();
            for (const auto& branch : localBranches_)
                tableView->addItem(new QListWidgetItem(Theme::image(Theme::shared().resourceBranch), branch->name()));
            updateBranchesTable();
            // Set before the button is updated and the signal sent, so whoever reacts to them
            // finds submit() open.
            loaded_ = true;
            updateSubmitButton();
            emit loaded();
        });
    });
}

// Sizes the list to its rows, up to maxTableViewHeight, and hides it when there is nothing to list
// or the box is off. Three rows of 17 pixels give 3 * 17 + 2 = 53, if the cap allows it.
void RebaseController::updateBranchesTable()
{
    const bool shown = !localBranches_.empty() && updateRefsCheckbox->isChecked();
    tableView->setVisible(shown);
    // Qt returns -1 for a list with no rows; 17 then stands in.
    const int rowHeight = tableView->sizeHintForRow(0) > 0 ? tableView->sizeHintForRow(0) : 17;
    tableView->setFixedHeight(shown ? std::min(rowHeight * int(localBranches_.size()) + 2, maxTableViewHeight) : 0);
}

void RebaseController::submit()
{
    const GitModulePtr module = document_ ? document_->gitModule() : nullptr;
    // loaded_ also vouches for localSource_: the load goes on only when it is not null.
    if (longOperationInProgress || !module || !loaded_)
        return;
    // The stash is asked for only when the sheet was told the working directory is dirty, and refs
    // are moved only when there are branches to move.
    RebaseJob job{module,
                  localSource_,
                  rebaseOn_->objectName(),
                  stashAndReapplyCheckbox->isChecked() && workingDirectoryIsDirty_,
                  !localBranches_.empty() && updateRefsCheckbox->isChecked(),
                  submodulesToUpdate_};
    // The boxes themselves are saved, not the job's flags, so a rebase in a clean directory does
    // not clear the stash choice.
    UserDefaults::standard().set(PreferenceKey::rebaseSheetUpdateRefs, updateRefsCheckbox->isChecked());
    UserDefaults::standard().set(PreferenceKey::rebaseSheetAutostash, stashAndReapplyCheckbox->isChecked());
    startJob("Rebase '" + srcBranch_->name() + "' onto '" + rebaseOn_->friendlyName() + "'",
             Job::foreground,
             [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) { job.run(sheet, monitor); });
}

} // namespace krel
