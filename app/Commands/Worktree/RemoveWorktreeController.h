#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/Worktree.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <future>

class QCheckBox;
class QLabel;

namespace krel {

// Confirms and deletes one linked worktree, forced when asked; says first when it is locked or has changes.
class RemoveWorktreeController : public BranchJobSheet {
    Q_OBJECT
public:
    RemoveWorktreeController(GitModulePtr gitModule, Worktree worktree, QWidget* parent = nullptr);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<QCheckBox> forceCheckbox;

    void submit() override;

private:
    // Tells in the status row, once git has looked, what deleting would lose.
    void warnOfLocalChanges();
    // What the status row says of a locked worktree; empty for one that is not locked.
    QString lockWarning() const;

    const GitModulePtr gitModule_;
    const Worktree worktree_;
    // Ready once that look has ended: git status writes the worktree's index under the repository's
    // folder for it, and git then cannot delete that folder if the two run at once.
    std::shared_future<void> localChangesLooked_;
};

} // namespace krel
