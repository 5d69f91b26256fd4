#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"
#include "GitValues/StashRevision.h"

#include <QPointer>

class QCheckBox;
class QLabel;

namespace krel {
class GitPointView;

// Applies one stash with its index state when git can, and pops it when asked.
class ApplyStashController : public BranchJobSheet {
    Q_OBJECT
public:
    ApplyStashController(GitModulePtr gitModule, std::shared_ptr<const StashRevision> stash, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> deleteAfterApplyCheckbox;
    QPointer<QLabel> deleteAfterApplyWarningIcon;

    void submit() override;

private:
    const GitModulePtr gitModule_;
    const std::shared_ptr<const StashRevision> stash_;
};

} // namespace krel
