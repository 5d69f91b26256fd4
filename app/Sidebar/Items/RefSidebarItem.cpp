/*
 * Gives the row of a reference its place in the sort order, worked out once when the row is made.
 */
#include "Sidebar/Items/RefSidebarItem.h"

#include "Git/Refs/Branch.h"
#include "Git/Refs/RemoteBranch.h"

#include <QDateTime>

namespace krel {

HeadReference::HeadReference(const Sha& sha)
    : Reference(sha, QStringLiteral("HEAD"), QStringLiteral("HEAD"), QDateTime::currentDateTime())
{
}

namespace {

int priorityOf(const Reference* reference)
{
    // Remote master, main and develop get 14, 13 and 12, local ones 11, 10 and 9, so the two
    // ranges never overlap; other names get 0.
    const auto rank = [](const QString& name, int master) {
        if (name == QLatin1String("master"))
            return master;
        if (name == QLatin1String("main"))
            return master - 1;
        if (name == QLatin1String("develop"))
            return master - 2;
        return 0;
    };
    if (dynamic_cast<const HeadReference*>(reference))
        return 20;
    // Tested before Branch, which a remote branch also is and which would rank it by its local
    // range.
    if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference))
        return rank(remote->shortName(), 14);
    if (dynamic_cast<const Branch*>(reference))
        return rank(reference->name(), 11);
    return 0;
}

} // namespace

RefSidebarItem::RefSidebarItem(QString title, ReferencePtr reference, std::optional<UpstreamStatus> upstreamStatus,
                               QIcon image)
    : SidebarItem(std::move(title), std::move(image)), reference(std::move(reference)), upstreamStatus(upstreamStatus),
      sortPriority_(priorityOf(this->reference.get()))
{
}

} // namespace krel
