#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Worktree.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace krel {

class NewFolderCheck;

// Checks an existing local branch out in a new linked worktree and opens it in a tab.
class AddWorktreeController : public BranchJobSheet {
    Q_OBJECT
public:
    AddWorktreeController(GitModulePtr gitModule, std::vector<Worktree> worktrees,
                          QList<std::shared_ptr<const LocalBranch>> localBranches, QWidget* parent = nullptr);

    QPointer<QComboBox> branchesPopUpButton;
    QPointer<QLineEdit> pathTextField;
    QPointer<QPushButton> browseButton;
    // Where the typed folder is made: a relative one lands beside the repository.
    QPointer<QLabel> finalPathHintTextField;

    bool isInputValid() const override;
    void refresh(bool keepInput) override;
    // "<parent>/<repository folder>-<branch with '/' as '-'>" for the selected branch.
    void updatePath(const QString& parentDirectory);
    void submit() override;

protected:
    QWidget* refusableField() const override;
    // Back from a terminal, the user finds the branches made there.
    void changeEvent(QEvent* event) override;

private:
    // The folder name of the worktree that has the branch checked out; empty when none has.
    QString holderOf(const LocalBranch& branch) const;
    // The pop-up filled from the branches as last read, `selected` chosen when it is still there.
    void fillBranches(const QString& selected);
    // Reads the branches and worktrees again off the GUI thread, keeping the choice and what the
    // status row says of it, unless the sheet has its own word now.
    void rereadBranches();
    std::shared_ptr<const LocalBranch> selectedBranch() const;
    QString typedPath() const;
    // Where the worktree goes: the typed path, a relative one beside the repository.
    QString targetPath() const;
    void selectParentDirectory();

    const GitModulePtr gitModule_;
    std::vector<Worktree> worktrees_;
    QList<std::shared_ptr<const LocalBranch>> localBranches_;
    QPointer<NewFolderCheck> folderCheck_;
    // Numbers the reads, so that one started earlier and ending later never replaces a newer list.
    int branchReads_ = 0;
};

} // namespace krel
