/*
 * Offers the reset in a revision's menu and runs its sheet. The menu item keeps the clicked
 * revision and calls `execute`, which opens the sheet and deals with its result: an error is
 * shown, a success clears the commit message and the saved draft, and the repository is refreshed
 * either way.
 */
#include "Commands/Reset/ResetBranch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reset/CommitDraft.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Git/Repository/RepositoryData.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QMenu>

namespace krel::ResetBranch {

void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row)
{
    const RepositoryDataPtr data = repositoryDataOf(controller);
    // A row without a header has nothing to build a revision from, and HEAD's own row would move
    // nothing. While the references are not loaded HEAD is unknown, and the item is offered on any
    // row with a header.
    if (!menu || !row.header || (data && data->references && data->references->headSha() == row.sha))
        return;
    const auto active = data && data->references ? data->references->activeBranch() : nullptr;
    const QString title = "Reset " + (active ? "'" + active->name() + "'" : QStringLiteral("HEAD")) + " to Here…";
    // Built now and held by the menu item, so the command acts on the clicked commit even if the
    // list changes before it runs.
    auto revision = std::make_shared<const Revision>(row.sha, *row.header);
    addCommandItem(menu, controller, title, true,
                   [revision](SheetHost& host) { execute(host, revision); });
    menu->addSeparator();
}

void execute(SheetHost& host, RevisionPtr revision)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !revision)
        return;
    const RepositoryDataPtr& data = document->repositoryData();
    auto* sheet = new ResetBranchWindowController(document->gitModule(),
                                                  data && data->references ? data->references->activeBranch() : nullptr,
                                                  std::move(revision), CommandSupport::submodulesToUpdate(host));
    WeakSheetHost target(host);
    CommandSupport::presentSheet(host, sheet, [target](KrelSheetController& sheet) {
        SheetHost* host = target.get();
        if (!host)
            return;
        if (sheet.result.error())
            host->repositoryDocument()->showError(*sheet.result.error());
        // The message written for the old history is kept when nothing moved.
        if (sheet.result.kind() == KrelSheetResult::Kind::success) {
            CommitDraft::clearEditor(*host);
            CommitDraft::clearSavedDraft(*host);
        }
        // Refreshed whatever the result, since a failed reset may still have changed something.
        CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(), host->isCommitViewHidden());
    });
}

} // namespace krel::ResetBranch
