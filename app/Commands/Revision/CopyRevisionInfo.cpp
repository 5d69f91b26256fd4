#include "Commands/Revision/CopyRevisionInfo.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/SharedCommand.h"

#include <QMenu>

namespace krel {

QString CopyRevisionInfo::text(const std::vector<RevisionPtr>& revisions)
{
    QStringList lines;
    for (const RevisionPtr& revision : revisions)
        lines.append(revision->sha().hexString().left(7) + QStringLiteral(" - ") + revision->header().message);
    return lines.join(u'\n');
}

void CopyRevisionInfo::execute(const std::vector<RevisionPtr>& revisions) const
{
    CommandSupport::copyText(text(revisions));
}

void CopyRevisionInfo::addMenuItems(QMenu* menu, const std::vector<RevisionPtr>& revisions) const
{
    if (!menu || revisions.empty())
        return;
    menu->addAction(QObject::tr("Copy Commit Info"), menu, [revisions] { shared<CopyRevisionInfo>().execute(revisions); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
}

} // namespace krel
