#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "Git/Settings/GitFlowSettings.h"

#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace krel {

// Starts a git-flow feature, release or hotfix branch from a local branch.
class GitFlowStartController : public BranchJobSheet {
    Q_OBJECT
public:
    GitFlowStartController(GitModulePtr gitModule, GitFlowBranchKind kind,
                           const QList<std::shared_ptr<const LocalBranch>>& localBranches, QWidget* parent = nullptr);

    QPointer<QLabel> branchPrefixTextField;
    QPointer<QLineEdit> nameTextField;
    QPointer<QComboBox> startPointPopUpButton;

    // The name typed in the last feature start that failed, in any window.
    static std::optional<QString> lastFeatureName;

    bool isInputValid() const override;
    void submit() override;

private:
    const GitModulePtr gitModule_;
    const GitFlowBranchKind kind_;
    const QList<std::shared_ptr<const LocalBranch>> branches_;
    std::optional<GitFlowSettings> gitflow_;
};

// "feature", "release" or "hotfix": git-flow's word and the sheets' texts.
QString gitFlowKindWord(GitFlowBranchKind kind);
// "Feature", "Release" or "Hotfix".
QString gitFlowKindTitle(GitFlowBranchKind kind);
const QString& gitFlowPrefix(const GitFlowSettings& settings, GitFlowBranchKind kind);

} // namespace krel
