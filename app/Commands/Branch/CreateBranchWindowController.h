#pragma once

#include "Sheets/LocalChangesSheet.h"
#include "GitValues/Sha.h"
#include "Widgets/Views/GitPointTitle.h"

#include "Commands/Branch/BranchNameField.h"

#include <QSet>

#include <optional>

class QCheckBox;

namespace krel {
class AutoCompleteTextField;
class GitPointView;

// Creates a local branch at a start point and, when asked, checks it out.
class CreateBranchWindowController : public LocalChangesSheet {
    Q_OBJECT
public:
    CreateBranchWindowController(Inputs inputs, AnyGitPoint gitPoint, Sha gitPointSha, QWidget* parent = nullptr);

    QPointer<AutoCompleteTextField> branchNameTextField;
    QPointer<QCheckBox> checkoutCheckbox;
    QPointer<GitPointView> gitPointView;

    bool isInputValid() const override;
    // The name typed at the last create that failed in this run of the application.
    static std::optional<QString> lastFailedBranchName;
    // What git receives for the start point: a full reference name or a commit id.
    static QString objectName(const AnyGitPoint& point);

protected:
    // Where the name of a failed create is kept for the next sheet of this kind.
    virtual std::optional<QString>& lastFailedName() const { return lastFailedBranchName; }
    // A sheet that always checks out hides the choice and leaves the remembered one alone.
    void alwaysCheckOut();
    // The failed name, else the repository's recent prefix; again by a subclass with its own failed name.
    void fillName();

    QString targetName() const override { return targetName_; }
    Sha targetCommit() const override { return gitPointSha_; }
    QString jobName() const override { return "Create branch '" + targetName_ + "'"; }
    uint8_t jobFlags() const override { return Job::logged; }
    bool prepareSubmit() override;
    std::optional<LocalChangesChoice> effectiveChoice(const LocalChangesChoice& chosen) const override;
    void configure(LocalChangesCheckout& checkout, const Handle& handle) const override;

private:
    void updateLocalChangesOptions();
    void updateSubmitTitle();

    const AnyGitPoint gitPoint_;
    const Sha gitPointSha_;
    QString targetName_;
    bool checkout_ = true;
    bool remembersCheckout_ = true;
};

} // namespace krel
