/*
 * Offers cherry-picking in a menu and presents its sheet. addMenuItems copies what it needs out of
 * the rows, and the item's action passes the copies to execute, which checks that the repository
 * is there at that moment.
 */
#include "Commands/Branch/CherryPick/CherryPick.h"

#include "Commands/Branch/CherryPick/CherryPickController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::CherryPick {

void execute(SheetHost& host, std::vector<RevisionPtr> revisions, std::vector<Sha> firstRevisionParents)
{
    const RepositoryDocument* document = host.repositoryDocument();
    // The menu action may run later than the menu was built, so the document and its repository
    // are looked up and checked here.
    if (!document || !document->gitModule() || revisions.empty())
        return;
    auto* sheet = new CherryPickController(document->gitModule(), std::move(revisions), std::move(firstRevisionParents),
                                           CommandSupport::submodulesToUpdate(host));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                     CommandSupport::dataFirstWhileListShown(host)));
}

void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<RevisionRow>& rows)
{
    std::vector<RevisionPtr> revisions;
    for (const RevisionRow& row : rows) {
        // One row without a header leaves the menu without the item, since no Revision can be made
        // from it.
        if (!row.header)
            return;
        revisions.push_back(std::make_shared<const Revision>(row.sha, *row.header));
    }
    if (rows.empty())
        return;
    // A row passes as a stash or with exactly one parent; a commit with two parents, or with none,
    // turns the item off.
    const bool noMerges = std::all_of(rows.begin(), rows.end(), [](const RevisionRow& row) {
        return row.isStash || row.parents.size() == 1;
    });
    // Revisions and parents are captured by value, so the action does not depend on `rows`
    // outliving this call. The parents are those of the first row, as execute expects.
    addCommandItem(menu, controller, QObject::tr("Cherry-pick…"), noMerges,
                   [revisions, parents = rows.front().parents](SheetHost& host) {
                       execute(host, revisions, parents);
                   });
}

} // namespace krel::CherryPick
