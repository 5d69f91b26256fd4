#include "Commands/Worktree/RemoveWorktree.h"

#include "Commands/CommandSupport.h"
#include "Commands/RepositoryTabs.h"
#include "Commands/Worktree/RemoveWorktreeController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"

namespace krel {

void RemoveWorktree::execute(RepositoryController* controller, const Worktree& worktree) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::presentSheet(controller, new RemoveWorktreeController(controller->document()->gitModule(), worktree),
                                 [target, worktree](KrelSheetController& sheet) {
                                     if (!target)
                                         return;
                                     switch (sheet.result.kind()) {
                                     case KrelSheetResult::Kind::error:
                                         if (sheet.result.error())
                                             target->document()->showError(*sheet.result.error());
                                         return;
                                     case KrelSheetResult::Kind::cancel:
                                         return;
                                     case KrelSheetResult::Kind::success:
                                         break;
                                     }
                                     if (RepositoryTabs::closeFirstShowing)
                                         RepositoryTabs::closeFirstShowing(worktree.path);
                                     CommandSupport::refresh(target, Subdomain::all, RefreshSelection::keep(),
                                                             target->isCommitViewHidden());
                                 });
}

} // namespace krel
