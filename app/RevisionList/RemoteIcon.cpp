/*
 * Finds a remote by name in a list and maps its hosting service to a theme image.
 */
#include "RevisionList/RemoteIcon.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Git/Remotes/Remote.h"

#include <algorithm>

namespace krel {

RemoteType hostingType(const Remote& remote)
{
    const auto& account = remote.account();
    // Without an account the type comes from the URL alone.
    return account ? account->serviceType : remote.repositoryUrl().remoteType();
}

QIcon remoteIcon(const std::vector<std::shared_ptr<const Remote>>& remotes, const QString& remoteName)
{
    const auto remote = std::find_if(remotes.begin(), remotes.end(),
                                     [&](const auto& candidate) { return candidate->name() == remoteName; });
    if (remote != remotes.end()) {
        const QIcon logo = Theme::image(iconName(hostingType(**remote)));
        // A null image falls through to the same generic icon as a name that is not found.
        if (!logo.isNull())
            return logo;
    }
    return Theme::image(Theme::shared().resourceRemoteServer);
}

} // namespace krel
