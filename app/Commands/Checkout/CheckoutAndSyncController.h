#pragma once

#include "Git/Commands/Branches/SyncBranch.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;

namespace krel {
class GitPointView;

// Checks out a local branch that has diverged from its remote branch and then leaves it, rebases
// it onto the remote branch, merges the remote branch or resets it hard to it; local changes may
// be stashed first and reapplied after.
class CheckoutAndSyncController : public BranchJobSheet {
    Q_OBJECT
public:
    CheckoutAndSyncController(GitModulePtr gitModule, std::shared_ptr<const LocalBranch> localBranch,
                              std::shared_ptr<const RemoteBranch> remoteBranch, SubmodulesToUpdate submodulesToUpdate,
                              bool workingDirectoryIsDirty, QWidget* parent = nullptr);

    QPointer<QLabel> titleTextField;
    QPointer<QLabel> descriptionTextField;
    QPointer<GitPointView> branchGitPointView;
    QPointer<QComboBox> actionTypePopUpButton;
    QPointer<QCheckBox> stashAndReapplyCheckbox;

    SyncAction selectedAction() const;
    // A hard reset would throw the local changes away unless they are stashed first.
    bool isInputValid() const override;
    void submit() override;

    static QString submitTitle(SyncAction action);

private:
    void updateSubmitTitle();

    const GitModulePtr gitModule_;
    const std::shared_ptr<const LocalBranch> localBranch_;
    const std::shared_ptr<const RemoteBranch> remoteBranch_;
    const SubmodulesToUpdate submodulesToUpdate_;
    const bool workingDirectoryIsDirty_;
};

} // namespace krel
