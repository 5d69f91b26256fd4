/*
 * Opens the merge sheet for one conflicted file on the controller's tab, or raises the merger that
 * is already open there. Without a Git module or a status the request is dropped silently. When a
 * new sheet ends, the refresh runs whatever the result, and the caller's callback after it on
 * success alone.
 */
#include "Merger/ShowSideBySideMergeSheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Merger/SideBySideMergeController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel {

void ShowSideBySideMergeSheetCommand::execute(RepositoryController* controller, const ChangedFile& file,
                                              std::function<void()> resolved) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus())
        return;
    // The open sheet does not hold back an assistive tool's press (nor a queued click): a second
    // request brings that sheet forward instead of stacking another merger on it.
    SheetHost& host = CommandSupport::hostOf(controller);
    if (QWidget* tab = host.sheetParent()) {
        // The search does not ask which file a merger shows, so a request for a second file also
        // raises the first one's sheet. Hidden sheets may still be among the children, hence the
        // visibility test.
        for (auto* open : tab->findChildren<SideBySideMergeController*>(Qt::FindDirectChildrenOnly)) {
            if (open->isVisible()) {
                open->raise();
                open->activateWindow();
                return;
            }
        }
    }
    // The sheet gets its own copy of the repository state, so a status read later does not change
    // it.
    CommandSupport::presentSheet(host,
                                 new SideBySideMergeController(controller, controller->document()->gitModule(), file,
                                                               controller->document()->repositoryStatus()->repositoryState),
                                 [refresh = CommandSupport::showErrorAndRefresh(host, Subdomain::workingCopy,
                                                                                RefreshSelection::keep(), CommandSupport::always(false)),
                                  resolved](KrelSheetController& sheet) {
                                     refresh(sheet);
                                     if (resolved && sheet.result.kind() == KrelSheetResult::Kind::success)
                                         resolved();
                                 });
}

} // namespace krel
