/*
 * Copies the ids of the given commits, directly or through a menu item.
 */
#include "Commands/Revision/CopyRevisionSha.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/SharedCommand.h"
#include "RevisionList/RevisionCopy.h"

#include <QMenu>

namespace krel {

void CopyRevisionSha::execute(const std::vector<RevisionPtr>& revisions) const
{
    CommandSupport::copyText(RevisionCopy::shaText(revisions));
}

void CopyRevisionSha::addMenuItems(QMenu* menu, const std::vector<RevisionPtr>& revisions) const
{
    if (!menu || revisions.empty())
        return;
    // The menu is the action's parent and the closure's context, so both go with it; the list is
    // captured by value.
    menu->addAction(QObject::tr("Copy Commit SHA"), menu, [revisions] { shared<CopyRevisionSha>().execute(revisions); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
}

} // namespace krel
