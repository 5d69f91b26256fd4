#include "Commands/Branch/CherryPick/CherryPick.h"

#include "Commands/Branch/CherryPick/CherryPickController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

namespace krel {

void CherryPick::execute(RepositoryController* controller, std::vector<RevisionPtr> revisions,
                         std::vector<Sha> firstRevisionParents) const
{
    if (!controller || !controller->document()->gitModule() || revisions.empty())
        return;
    auto* sheet = new CherryPickController(controller->document()->gitModule(), std::move(revisions), std::move(firstRevisionParents),
                                           CommandSupport::submodulesToUpdate(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(controller)));
}

void CherryPick::addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<RevisionRow>& rows) const
{
    std::vector<RevisionPtr> revisions;
    for (const RevisionRow& row : rows) {
        if (!row.header)
            return;
        revisions.push_back(std::make_shared<const Revision>(row.sha, *row.header));
    }
    if (rows.empty())
        return;
    const bool noMerges = std::all_of(rows.begin(), rows.end(), [](const RevisionRow& row) {
        return row.isStash || row.parents.size() == 1;
    });
    addCommandItem(menu, controller, QObject::tr("Cherry-pick…"), noMerges,
                   [this, revisions, parents = rows.front().parents](RepositoryController* target) {
                       execute(target, revisions, parents);
                   });
}

} // namespace krel
