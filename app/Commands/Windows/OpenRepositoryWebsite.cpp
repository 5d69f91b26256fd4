#include "Commands/Windows/OpenRepositoryWebsite.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Commands/RevisionRow.h"
#include "Git/Remotes/Remote.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "RepositoryTab/RepositoryController.h"

#include <QDesktopServices>
#include <QMenu>

namespace krel {

void OpenRepositoryWebsite::addMenuItems(QMenu* menu, RepositoryController* controller) const
{
    if (!menu || !controller || !controller->document()->repositoryData())
        return;
    const auto& remotes = controller->document()->repositoryData()->remotes;
    bool first = true;
    for (const auto& remote : remotes) {
        const RemoteType type = remote->repositoryUrl().remoteType();
        if (type != RemoteType::Bitbucket && type != RemoteType::GitHub && type != RemoteType::GitLab &&
            type != RemoteType::Azure && type != RemoteType::VisualStudio)
            continue;
        if (first)
            menu->addSeparator();
        first = false;
        const QString tabName = controller->document()->displayName();
        const QString title = remotes.size() == 1 ? "View " + tabName + " on " + displayName(type)
                                                   : "View '" + remote->name() + "' on " + displayName(type);
        const auto url = remote->repositoryUrl();
        addCommandItem(menu, controller, title, true, [url](RepositoryController*) {
            // Only web pages are opened: a remote URL never names a local program.
            if (const auto website = RepositoryUrlBuilder(url).websiteUrl();
                website && (website->scheme() == QLatin1String("https") || website->scheme() == QLatin1String("http")))
                QDesktopServices::openUrl(*website);
        });
        menu->actions().last()->setIcon(Theme::image(iconName(type)));
    }
}

} // namespace krel
