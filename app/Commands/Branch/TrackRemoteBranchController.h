/*
 * Declares the sheet for tracking a remote branch; its protected overrides tell the shared
 * LocalChangesSheet what is checked out and under which name.
 */
#pragma once

#include "Git/Refs/RemoteBranch.h"
#include "Sheets/LocalChangesSheet.h"

#include "Commands/Branch/BranchNameField.h"

#include <QSet>

#include <memory>
#include <optional>

namespace krel {
class AutoCompleteTextField;
class GitPointView;

// Checks out a remote branch as a new local branch that tracks it.
class TrackRemoteBranchController : public LocalChangesSheet {
    Q_OBJECT
public:
    TrackRemoteBranchController(Inputs inputs, std::shared_ptr<const RemoteBranch> remoteBranch,
                                QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<AutoCompleteTextField> localBranchNameTextField;

    bool isInputValid() const override;

protected:
    // Empty until prepareSubmit has stored the submitted name.
    QString targetName() const override { return targetName_; }
    // The tip of the remote branch as it was when the sheet was made; the object is const and no
    // fetch updates it here.
    Sha targetCommit() const override { return remoteBranch_->sha(); }
    QString jobName() const override { return "Track '" + remoteBranch_->name() + "'"; }
    uint8_t jobFlags() const override { return Job::logged; }
    bool prepareSubmit() override;
    void configure(LocalChangesCheckout& checkout, const Handle& handle) const override;

private:
    const std::shared_ptr<const RemoteBranch> remoteBranch_;
    QString targetName_;
};

} // namespace krel
