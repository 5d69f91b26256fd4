#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "Git/Settings/GitFlowSettings.h"

#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace krel {

// Finishes a git-flow feature, release or hotfix branch with the chosen options; releases and
// hotfixes are tagged with the message typed here.
class GitFlowFinishController : public BranchJobSheet {
    Q_OBJECT
public:
    GitFlowFinishController(GitModulePtr gitModule, GitFlowBranchKind kind,
                            QList<std::shared_ptr<const LocalBranch>> localBranches,
                            std::shared_ptr<const LocalBranch> branch, QWidget* parent = nullptr);

    QPointer<QComboBox> gitflowBranchesPopUpButton;
    QPointer<QCheckBox> deleteBranchesCheckbox;
    QPointer<QCheckBox> backMergeIntoDevelopCheckbox; // release
    QPointer<QCheckBox> rebaseCheckbox;               // feature
    QPointer<QCheckBox> noFastForwardCheckbox;        // feature
    QPointer<QPlainTextEdit> messageTextView;          // release and hotfix

    bool isInputValid() const override;
    // Lists the branches of the kind again; the feature options go back to the remembered ones.
    void refresh(bool keepInput) override;
    void submit() override;

private:
    // A release or hotfix is tagged with the message: it may not be blank.
    bool hasTagMessage() const;
    void showMessageProblem();

    const GitModulePtr gitModule_;
    const GitFlowBranchKind kind_;
    const QList<std::shared_ptr<const LocalBranch>> localBranches_;
    const std::shared_ptr<const LocalBranch> branch_;
    std::optional<GitFlowSettings> gitflow_;
    QList<std::shared_ptr<const LocalBranch>> branches_;
};

} // namespace krel
