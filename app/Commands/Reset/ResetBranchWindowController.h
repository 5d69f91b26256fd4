#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Commands/Loss/StepLoss.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/LocalBranch.h"
#include "GitValues/Revision.h"

#include <QPointer>

class QComboBox;
class QLabel;

namespace krel {
class GitPointView;

// Moves the current branch (or a detached HEAD) to a commit with a soft, mixed or hard reset;
// S, M and H choose the mode.
class ResetBranchWindowController : public BranchJobSheet {
    Q_OBJECT
public:
    // `activeLocalBranch` null: HEAD is detached.
    ResetBranchWindowController(GitModulePtr gitModule, std::shared_ptr<const LocalBranch> activeLocalBranch,
                                RevisionPtr revision, SubmodulesToUpdate submodulesToUpdate, QWidget* parent = nullptr);

    QPointer<QLabel> titleTextField;
    QPointer<QLabel> descriptionTextField;
    QPointer<GitPointView> branchGitPointView;
    QPointer<GitPointView> revisionGitPointView;
    // Items by index: soft, mixed, hard.
    QPointer<QComboBox> resetTypePopUpButton;
    // In Hard mode: the files whose changes it throws away.
    QPointer<QLabel> discardedFilesLabel;

    void submit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool chooseMode(const QKeyEvent& event);
    git::loss::Step step(bool hard) const;
    void showDiscardedFiles();

    const GitModulePtr gitModule_;
    const std::shared_ptr<const LocalBranch> activeLocalBranch_;
    const RevisionPtr revision_;
    const SubmodulesToUpdate submodulesToUpdate_;
};

} // namespace krel
