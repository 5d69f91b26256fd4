#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Sheets/LocalChangesSheet.h"

#include <memory>

namespace krel {
class GitPointView;

// Checks out a local branch when that needs a decision: local changes are in the way, or, with
// `fastForwardTo`, the branch is then fast-forwarded to its remote branch.
class CheckoutBranchController : public LocalChangesSheet {
    Q_OBJECT
public:
    CheckoutBranchController(Inputs inputs, std::shared_ptr<const LocalBranch> localBranch,
                             std::shared_ptr<const RemoteBranch> fastForwardTo, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<QWidget> fastForwardView;
    QPointer<GitPointView> fastForwardToGitPointView;

protected:
    QString targetName() const override { return localBranch_->name(); }
    // The fast-forward after it is no forced step: git refuses to overwrite there.
    Sha targetCommit() const override { return localBranch_->sha(); }
    QString jobName() const override { return "Checkout '" + localBranch_->name() + "'"; }
    uint8_t jobFlags() const override { return Job::foreground; }
    void configure(LocalChangesCheckout& checkout, const Handle& handle) const override;

private:
    const std::shared_ptr<const LocalBranch> localBranch_;
    const std::shared_ptr<const RemoteBranch> fastForwardTo_;
};

} // namespace krel
