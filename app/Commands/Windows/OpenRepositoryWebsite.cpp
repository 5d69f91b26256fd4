/*
 * Adds a menu item for each remote on a supported hosting service, which opens the remote's web
 * page when triggered. The remotes are taken from the repository data present when the menu is
 * built. The page address is derived only on the click, from the remote URL captured by the item.
 */
#include "Commands/Windows/OpenRepositoryWebsite.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Commands/MenuCommand.h"
#include "Git/Remotes/Remote.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QDesktopServices>
#include <QMenu>

namespace krel::OpenRepositoryWebsite {

void addMenuItems(QMenu* menu, SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!menu || !document || !document->repositoryData())
        return;
    const auto& remotes = document->repositoryData()->remotes;
    // Puts the separator before the first item that is really added, so a repository without a
    // supported remote gets none.
    bool first = true;
    for (const auto& remote : remotes) {
        const RemoteType type = remote->repositoryUrl().remoteType();
        if (type != RemoteType::Bitbucket && type != RemoteType::GitHub && type != RemoteType::GitLab &&
            type != RemoteType::Azure && type != RemoteType::VisualStudio)
            continue;
        if (first)
            menu->addSeparator();
        first = false;
        const QString tabName = document->displayName();
        // A sole GitHub remote in the tab "app" reads "View app on GitHub"; with two remotes, the
        // one named "origin" reads "View 'origin' on GitHub". Skipped remotes count towards the
        // size too, so one supported remote among several is still shown by its own name.
        const QString title = remotes.size() == 1 ? "View " + tabName + " on " + displayName(type)
                                                   : "View '" + remote->name() + "' on " + displayName(type);
        const auto url = remote->repositoryUrl();
        QAction* item = addPlainItem(menu, title, [url] {
            // Only web pages are opened: a remote URL never names a local program.
            if (const auto website = RepositoryUrlBuilder(url).websiteUrl();
                website && (website->scheme() == QLatin1String("https") || website->scheme() == QLatin1String("http")))
                QDesktopServices::openUrl(*website);
        });
        item->setIcon(Theme::image(iconName(type)));
    }
}

} // namespace krel::OpenRepositoryWebsite
