/*
 * Builds the sidebar row of a remote, with an icon picked by its hosting service.
 */
#include "Sidebar/Items/RemoteSidebarItem.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"

namespace krel {

namespace {

QIcon remoteImage(const Remote& remote)
{
    // The account's service type comes first; the URL decides only for a remote without an
    // account.
    const RemoteType type = remote.account() ? remote.account()->serviceType : remote.repositoryUrl().remoteType();
    return Theme::image(iconName(type));
}

} // namespace

// The base is initialised before the member, so the parameter is still set when its name and URL
// are read.
RemoteSidebarItem::RemoteSidebarItem(std::shared_ptr<const Remote> remote, FolderSidebarItem* parent)
    : FolderSidebarItem(remote->name(), remoteImage(*remote), remote->repositoryUrl().rawUrlString()),
      remote(std::move(remote))
{
    this->parent = parent;
}

std::optional<QString> RemoteSidebarItem::fullReference() const
{
    if (!isGroup(parent, SidebarGroup::remotes))
        return std::nullopt;
    return QStringLiteral("refs/remotes/") + remote->name() + u'/';
}

} // namespace krel
