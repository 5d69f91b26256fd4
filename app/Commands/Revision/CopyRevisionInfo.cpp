/*
 * Copies the info text of the given commits, directly or through a menu item.
 */
#include "Commands/Revision/CopyRevisionInfo.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/SharedCommand.h"
#include "RevisionList/RevisionCopy.h"

#include <QMenu>

namespace krel {

void CopyRevisionInfo::execute(const std::vector<RevisionPtr>& revisions) const
{
    CommandSupport::copyText(RevisionCopy::infoText(revisions));
}

void CopyRevisionInfo::addMenuItems(QMenu* menu, const std::vector<RevisionPtr>& revisions) const
{
    if (!menu || revisions.empty())
        return;
    // The closure holds its own list, so the item copies the commits it was made for, whatever is
    // selected later.
    menu->addAction(QObject::tr("Copy Commit Info"), menu, [revisions] { shared<CopyRevisionInfo>().execute(revisions); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
}

} // namespace krel
