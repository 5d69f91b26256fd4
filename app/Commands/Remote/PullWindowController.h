#pragma once

#include "Commands/Remote/RemoteSheet.h"

class QCheckBox;
class QComboBox;

namespace krel {
class GitPointView;

// Pulls one branch of one remote into the checked-out branch, merging or rebasing, optionally
// with the local changes stashed around the pull; ends once the job is scheduled.
class PullWindowController : public RemoteSheet {
    Q_OBJECT
public:
    PullWindowController(SheetHost& host, RemoteBranchPtr remoteBranch, QWidget* parent = nullptr);

    QPointer<QComboBox> remotesPopUpButton;
    QPointer<QComboBox> branchesPopUpButton;
    QPointer<GitPointView> destinationGitPointView;
    QPointer<QCheckBox> rebaseCheckBox;
    QPointer<QCheckBox> stashAndReapplyCheckBox;

    // Reads remotes and branches again; with true the check boxes keep their state.
    void refresh(bool keepInput) override;
    bool isInputValid() const override;
    void submit() override;
private:
    void apply(Branches branches, bool keepInput);
    void reloadBranches();
    void remoteActivated(int index);

    RemoteBranchPtr remoteBranchToSelect_;
    std::vector<RemotePtr> remotes_;
    QList<RemoteBranchPtr> allRemoteBranches_;
    QList<RemoteBranchPtr> remoteBranches_;
    LocalBranchPtr activeLocalBranch_;
    RemoteBranchPtr upstreamOfActiveBranch_;
};

} // namespace krel
