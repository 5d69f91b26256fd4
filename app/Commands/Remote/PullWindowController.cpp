/*
 * Lists the repository's remotes and their branches, preselects what to pull, and on submit
 * schedules a pull job into the checked-out branch. Loading ends in apply, which keeps the full
 * lists, finds the active branch and its upstream and picks a remote; reloadBranches then narrows
 * the branches to that remote. Rows of the two combo boxes are used as indexes into remotes_ and
 * remoteBranches_, so a box and its list have to be filled in the same order. A row of the remotes
 * box can lie past the end of remotes_, so each index is checked before use.
 */
#include "Commands/Remote/PullWindowController.h"

#include "Commands/Remote/Pull.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Widgets/Views/GitPointView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

PullWindowController::PullWindowController(SheetHost& host, RemoteBranchPtr remoteBranch, QWidget* parent)
    : RemoteSheet(host, parent), remoteBranchToSelect_(std::move(remoteBranch))
{
    setWindowTitle(tr("Pull"));
    QFormLayout* form = makeForm();
    remotesPopUpButton = makePopUp();
    branchesPopUpButton = makePopUp();
    destinationGitPointView = new GitPointView(contentView());
    rebaseCheckBox = new QCheckBox(tr("Rebase instead of merge"), contentView());
    stashAndReapplyCheckBox = new QCheckBox(tr("Stash local changes and reapply them afterwards"), contentView());
    form->addRow(tr("Pull from:"), remotesPopUpButton);
    form->addRow(tr("Remote branch:"), branchesPopUpButton);
    form->addRow(tr("Into branch:"), destinationGitPointView);
    form->addRow(QString(), rebaseCheckBox);
    form->addRow(QString(), stashAndReapplyCheckBox);
    submitButton->setText(tr("Pull"));
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // apply and reloadBranches can fill the boxes without running these handlers.
    connect(remotesPopUpButton, &QComboBox::activated, this, &PullWindowController::remoteActivated);
    connect(branchesPopUpButton, &QComboBox::activated, this, [this] { updateSubmitButton(); });
    // There is no input to keep yet; false lets apply set the check boxes from the stored
    // defaults.
    refresh(false);
}

void PullWindowController::refresh(bool keepInput)
{
    loadBranches([this, keepInput](Branches branches) { apply(std::move(branches), keepInput); });
}

void PullWindowController::apply(Branches branches, bool keepInput)
{
    hideStatus();
    remotesPopUpButton->clear();
    // The defaults are written only in submit. A refresh after adding a remote passes true, so
    // that ticks changed since the sheet opened are not lost.
    if (!keepInput) {
        const UserDefaults& defaults = UserDefaults::standard();
        rebaseCheckBox->setChecked(defaults.value(PreferenceKey::pullSheetRebase));
        stashAndReapplyCheckBox->setChecked(defaults.value(PreferenceKey::pullSheetStashAndReapply));
    }
    // The remotes box is already empty here, so its index is -1 and isInputValid returns false,
    // even if remotes_ still holds an earlier load.
    if (branches.error) {
        endWithError(*branches.error);
        updateSubmitButton();
        return;
    }
    remotes_ = std::move(branches.remotes);
    allRemoteBranches_ = std::move(branches.remoteBranches);
    // Takes the first active branch and stops. Its upstream is searched by full reference among
    // the loaded remote branches, and stays null when the branch tracks nothing or its upstream is
    // not in that list.
    for (const LocalBranchPtr& local : branches.localBranches) {
        if (!local->isActive())
            continue;
        activeLocalBranch_ = local;
        upstreamOfActiveBranch_ = nullptr;
        for (const RemoteBranchPtr& remote : allRemoteBranches_) {
            if (local->upstreamFullReference() == remote->fullReference()) {
                upstreamOfActiveBranch_ = remote;
                break;
            }
        }
        destinationGitPointView->setGitPoint(AnyGitPoint(std::shared_ptr<const GitPoint>(local)));
        break;
    }
    // The remote of the branch the sheet was opened for wins, then the upstream's, then origin,
    // then the first one. With remotes "backup" and "origin" and an active branch without an
    // upstream, "origin" is picked although "backup" comes first.
    QString name;
    if (remoteBranchToSelect_)
        name = remoteBranchToSelect_->remote();
    else if (upstreamOfActiveBranch_)
        name = upstreamOfActiveBranch_->remote();
    else if (indexOfRemote(remotes_, QStringLiteral("origin")) >= 0)
        name = QStringLiteral("origin");
    else if (!remotes_.empty())
        name = remotes_.front()->name();
    fillRemotesOfferingAdd(remotesPopUpButton, remotes_, indexOfRemote(remotes_, name));
    // Filters by the current row of the remotes box, and selects by the active branch and its
    // upstream, so it has to come after both are set.
    reloadBranches();
    markLoaded();
}

void PullWindowController::reloadBranches()
{
    branchesPopUpButton->clear();
    remoteBranches_.clear();
    const int index = remotesPopUpButton->currentIndex();
    // With a row that is no remote, or no row at all, the branch box and remoteBranches_ both stay
    // empty and nothing can be submitted.
    if (index >= 0 && size_t(index) < remotes_.size()) {
        const QString& remote = remotes_[size_t(index)]->name();
        for (const RemoteBranchPtr& branch : allRemoteBranches_) {
            if (branch->remote() == remote) {
                remoteBranches_.append(branch);
                branchesPopUpButton->addItem(branchIcon(), branch->shortName());
            }
        }
        using Test = std::function<bool(const RemoteBranch&)>;
        // Ordered from the strongest match to the weakest. Each test runs over the whole list
        // before the next is tried, so a weaker match further up cannot win. If the sheet was
        // opened for "topic" on one remote and the user switches to another that lists "main" and
        // "topic", the first test finds nothing and the second selects row 1.
        const std::vector<Test> tests{
            [this](const RemoteBranch& b) {
                return remoteBranchToSelect_ && b.fullReference() == remoteBranchToSelect_->fullReference();
            },
            [this](const RemoteBranch& b) {
                return remoteBranchToSelect_ && b.shortName() == remoteBranchToSelect_->shortName();
            },
            [this](const RemoteBranch& b) {
                return upstreamOfActiveBranch_ && b.fullReference() == upstreamOfActiveBranch_->fullReference();
            },
            [this](const RemoteBranch& b) { return activeLocalBranch_ && b.shortName() == activeLocalBranch_->name(); },
        };
        int selected = -1;
        for (const Test& test : tests) {
            for (int i = 0; i < remoteBranches_.size() && selected < 0; ++i) {
                if (test(*remoteBranches_[i]))
                    selected = i;
            }
            if (selected >= 0)
                break;
        }
        // Adding the first item made it current by itself. Setting -1 when no test matched clears
        // that, so the user has to choose a branch rather than pull an arbitrary one.
        branchesPopUpButton->setCurrentIndex(selected);
    }
    updateSubmitButton();
}

void PullWindowController::remoteActivated(int index)
{
    // When the choice was taken as adding a remote, the lists are rebuilt by the callback through
    // a new load; otherwise the loaded branches only need filtering again.
    if (!openAddRemoteIfChosen(remotesPopUpButton, remotes_, index, [this] { refresh(true); }))
        reloadBranches();
}

bool PullWindowController::isInputValid() const
{
    // The check also writes the status line, which a const method could not do directly.
    auto* self = const_cast<PullWindowController*>(this);
    const int remote = remotesPopUpButton->currentIndex();
    const int branch = branchesPopUpButton->currentIndex();
    const bool chosen = remote >= 0 && size_t(remote) < remotes_.size();
    // The branches stay listed: the message says why they cannot be pulled.
    if (chosen)
        if (const auto refused = git::remoterun::refuseUnpullable(remotes_[size_t(remote)]->name())) {
            self->setStatus(SheetStatus::warning, refused->text);
            return false;
        }
    if (document() && document()->repositoryData()) {
        // A detached HEAD only warns and does not affect the result below. The head commit must be
        // known, so a repository without one is not reported as detached. Until loading is done
        // the status is left as it is, so that a message shown meanwhile stays.
        const auto& references = document()->repositoryData()->references;
        if (references && references->headSha() && !references->activeBranch())
            self->setStatus(SheetStatus::warning, tr("You are in detached HEAD state"));
        else if (isLoaded())
            self->hideStatus();
    }
    return chosen && branch >= 0 && branch < remoteBranches_.size();
}

void PullWindowController::submit()
{
    if (!document() || !document()->gitModule() || !document()->repositoryData())
        return;
    const int remoteIndex = remotesPopUpButton->currentIndex();
    const int branchIndex = branchesPopUpButton->currentIndex();
    if (remoteIndex < 0 || size_t(remoteIndex) >= remotes_.size() || branchIndex < 0 ||
        branchIndex >= remoteBranches_.size() || !document()->repositoryStatus())
        return;
    const RemoteBranchPtr branch = remoteBranches_[branchIndex];
    const auto& references = document()->repositoryData()->references;
    // With "main" tracking origin/main, selecting origin/main makes the target not chosen, while
    // selecting origin/dev makes it chosen. A branch without an upstream never matches, so its
    // target counts as chosen.
    const LocalBranchPtr active = references ? references->activeBranch() : nullptr;
    // Pulling the tracked branch leaves the choice to git, which then also prunes.
    const bool tracked = active && active->upstreamFullReference() == branch->fullReference();
    UserDefaults& defaults = UserDefaults::standard();
    // Stored before Pull::job is called, because the job takes its options from these defaults;
    // the other way round it would run with the previous choices.
    defaults.set(PreferenceKey::pullSheetRebase, rebaseCheckBox->isChecked());
    defaults.set(PreferenceKey::pullSheetStashAndReapply, stashAndReapplyCheckBox->isChecked());
    const Pull::Target target{remotes_[size_t(remoteIndex)], branch, !tracked};
    runWhileShown(document()->gitModule(), Pull::job(*host_.get(), target, true));
}

} // namespace krel
