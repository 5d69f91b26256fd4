#include "Commands/Reset/ResetBranch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reset/CommitDraft.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Sheets/KrelSheetController.h"

#include <QMenu>

namespace krel {

void ResetBranch::addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const
{
    const RepositoryDataPtr& data = controller ? controller->document()->repositoryData() : nullptr;
    if (!menu || !row.header || (data && data->references && data->references->headSha() == row.sha))
        return;
    const auto active = data && data->references ? data->references->activeBranch() : nullptr;
    const QString title = "Reset " + (active ? "'" + active->name() + "'" : QStringLiteral("HEAD")) + " to Here…";
    auto revision = std::make_shared<const Revision>(row.sha, *row.header);
    addCommandItem(menu, controller, title, true,
                   [revision](RepositoryController* target) { shared<ResetBranch>().execute(target, revision); });
    menu->addSeparator();
}

void ResetBranch::execute(RepositoryController* controller, RevisionPtr revision) const
{
    if (!controller || !controller->document()->gitModule() || !revision)
        return;
    const RepositoryDataPtr& data = controller->document()->repositoryData();
    auto* sheet = new ResetBranchWindowController(controller->document()->gitModule(),
                                                  data && data->references ? data->references->activeBranch() : nullptr,
                                                  std::move(revision), CommandSupport::submodulesToUpdate(*controller));
    QPointer<RepositoryController> target(controller);
    CommandSupport::presentSheet(controller, sheet, [target](KrelSheetController& sheet) {
        if (!target)
            return;
        if (sheet.result.error())
            target->document()->showError(*sheet.result.error());
        // The message written for the old history is kept when nothing moved.
        if (sheet.result.kind() == KrelSheetResult::Kind::success) {
            CommitDraft::clearEditor(target);
            CommitDraft::clearSavedDraft(target);
        }
        CommandSupport::refresh(target, Subdomain::all, RefreshSelection::keep(), target->isCommitViewHidden());
    });
}

} // namespace krel
