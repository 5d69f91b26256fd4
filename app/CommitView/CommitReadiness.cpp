#include "CommitView/CommitReadiness.h"

#include "CommitView/FileLists/StageFileViewController.h"
#include "Git/Status/RepositoryStatus.h"

#include <QObject>

#include <algorithm>

namespace krel {

CommitReadiness::CommitReadiness(const RepositoryStatus* status, const StageFileViewController& lists, bool amend,
                                 bool busy)
    : status_(status)
    , state_(status ? &status->repositoryState : nullptr)
    , lists_(lists)
    , amend_(amend)
    , busy_(busy)
{
}

template <class Case>
bool CommitReadiness::stateIs() const
{
    return state_ && state_->as<Case>();
}

bool CommitReadiness::hasStagedFiles() const
{
    return !lists_.stagedFileListView()->fileListController().dataSource().changedFiles().empty();
}

bool CommitReadiness::continuesPickSequence() const
{
    return stateIs<RepositoryState::SequencerInProgress>() && !amend_ && !hasStagedFiles();
}

bool CommitReadiness::canEditMessage() const
{
    if (!state_ || busy_)
        return false;
    if (const auto* rebase = state_->as<RepositoryState::RebaseInProgress>())
        return rebase->amendSha.has_value();
    if (state_->as<RepositoryState::AmInProgress>())
        return false;
    // A cherry-pick sequence continues with git's own message unless there is something to commit.
    if (state_->as<RepositoryState::SequencerInProgress>())
        return !continuesOperation();
    return true;
}

bool CommitReadiness::noUnmergedFiles() const
{
    const auto& files = lists_.unstagedFileListView()->fileListController().dataSource().changedFiles();
    return std::none_of(files.begin(), files.end(), [](const ChangedFile& file) {
        return file.changeType() == ChangedFile::ChangeType::unmerged;
    });
}

bool CommitReadiness::canCommit(bool hasSubject) const
{
    // While a path is unmerged git commits nothing, whatever stopped on it (a merge, a pick, a
    // revert, a stash put back): the button waits for the last conflict.
    if (!state_ || busy_ || !noUnmergedFiles())
        return false;
    // git refuses a merge's commit without a message.
    if (stateIs<RepositoryState::MergeInProgress>() || stateIs<RepositoryState::SquashInProgress>())
        return hasSubject;
    if (stateIs<RepositoryState::RebaseInProgress>() || stateIs<RepositoryState::AmInProgress>() || continuesPickSequence()
        || continuesPick())
        return true;
    return hasSubject && (hasStagedFiles() || amend_);
}

bool CommitReadiness::hasTrackedChanges() const
{
    if (!status_)
        return false;
    for (const ChangedFile& file : status_->changedFiles) {
        const auto status = file.workingDirectoryStatus();
        if (status == ChangedFile::Status::untracked || status == ChangedFile::Status::ignored)
            continue;
        if (!file.isSubmodule() || !file.staged())
            return true;
    }
    return false;
}

int CommitReadiness::maximumDescriptionLines() const
{
    if (!state_ || stateIs<RepositoryState::Ok>() || stateIs<RepositoryState::BisectInProgress>())
        return 17;
    return 9;
}

bool CommitReadiness::continuesOperation() const
{
    if (!state_)
        return false;
    if (state_->as<RepositoryState::SequencerInProgress>())
        return continuesPickSequence();
    if (state_->as<RepositoryState::CherryPickInProgress>())
        return continuesPick();
    if (state_->as<RepositoryState::AmInProgress>())
        return true;
    if (const auto* rebase = state_->as<RepositoryState::RebaseInProgress>())
        return !rebase->amendSha || (!amend_ && !hasTrackedChanges());
    return false;
}

bool CommitReadiness::continuesPick() const
{
    // Without this the button stays disabled and only an abort, which also undoes the picks
    // already made in a sequence, would end the pick. A pick of a sequence goes on with the rest
    // in the same step: a commit of its own would leave the sequence to a second one.
    const auto* pick = state_ ? state_->as<RepositoryState::CherryPickInProgress>() : nullptr;
    return pick && !amend_ && (pick->picksLeft > 0 || !hasStagedFiles()) && noUnmergedFiles();
}

QString CommitReadiness::buttonTitle(bool push) const
{
    const auto* rebase = state_ ? state_->as<RepositoryState::RebaseInProgress>() : nullptr;
    if (rebase && (!rebase->amendSha || (!amend_ && !hasTrackedChanges())))
        return QObject::tr("Continue Rebase");
    if (continuesPickSequence() || continuesPick())
        return QObject::tr("Continue Cherry-Pick");
    if (stateIs<RepositoryState::AmInProgress>())
        return QObject::tr("Continue");
    if (stateIs<RepositoryState::SquashInProgress>() && !amend_)
        return QObject::tr("Squash Commits");
    if (amend_)
        return QObject::tr("Amend Last Commit");
    const size_t count = lists_.stagedFileListView()->fileListController().dataSource().changedFiles().size();
    const QString title = count == 0   ? QObject::tr("Commit")
                          : count == 1 ? QObject::tr("Commit 1 File")
                                       : QObject::tr("Commit %1 Files").arg(count);
    return push ? title + QObject::tr(" and Push") : title;
}

} // namespace krel
