#include "Sidebar/Items/RefSidebarItem.h"

#include "Git/Branch.h"
#include "Git/RemoteBranch.h"

#include <QDateTime>

namespace krel {

HeadReference::HeadReference(const Sha& sha)
    : Reference(sha, QStringLiteral("HEAD"), QStringLiteral("HEAD"), QDateTime::currentDateTime())
{
}

int RefSidebarItem::sortPriority() const
{
    const auto rank = [](const QString& name, int master) {
        if (name == QLatin1String("master"))
            return master;
        if (name == QLatin1String("main"))
            return master - 1;
        if (name == QLatin1String("develop"))
            return master - 2;
        return 0;
    };
    if (dynamic_cast<const HeadReference*>(reference.get()))
        return 20;
    if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference.get()))
        return rank(remote->shortName(), 14);
    if (dynamic_cast<const Branch*>(reference.get()))
        return rank(reference->name(), 11);
    return 0;
}

} // namespace krel
