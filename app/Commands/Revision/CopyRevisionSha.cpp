#include "Commands/Revision/CopyRevisionSha.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/SharedCommand.h"

#include <QMenu>

namespace krel {

QString CopyRevisionSha::text(const std::vector<RevisionPtr>& revisions)
{
    QStringList lines;
    for (const RevisionPtr& revision : revisions)
        lines.append(revision->sha().hexString());
    return lines.join(u'\n');
}

void CopyRevisionSha::execute(const std::vector<RevisionPtr>& revisions) const
{
    CommandSupport::copyText(text(revisions));
}

void CopyRevisionSha::addMenuItems(QMenu* menu, const std::vector<RevisionPtr>& revisions) const
{
    if (!menu || revisions.empty())
        return;
    menu->addAction(QObject::tr("Copy Commit SHA"), menu, [revisions] { shared<CopyRevisionSha>().execute(revisions); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
}

} // namespace krel
