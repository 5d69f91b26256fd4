/*
 * Adds an item for a Swift package manifest found in a folder, which is either the repository's
 * own or that of a single submodule. Both entry points only work out the folder and share the
 * search; choosing the item launches the file's default application.
 */
#include "Commands/Files/OpenProjectFile.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"
#include "platform/FileHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace krel::OpenProjectFile {

namespace {

void addProjectItems(QMenu* menu, SheetHost& host, const QString& folder)
{
    // Xcode projects and workspaces have no application on this system.
    for (const QString& path : FileHelper::getXCodeProjects(folder)) {
        const QString name = QFileInfo(path).fileName();
        // Of "App.xcodeproj" and "Package.swift" in one folder, only the second gets an item.
        if (name != QLatin1String("Package.swift"))
            continue;
        menu->addAction(DesktopIcons::icon(DesktopApplications::fileIconNames(path)), QObject::tr("Open ") + name, menu,
                        [tab = WeakSheetHost(host), path] { OpenFileInEditor::launchDefault(tab.get(), path); });
    }
}

} // namespace

void addMenuItems(QMenu* menu, SheetHost& host)
{
    if (const RepositoryDocument* document = host.repositoryDocument(); document && document->gitModule())
        addProjectItems(menu, host, document->gitModule()->path());
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    // The submodule's path is relative to the repository, so it is joined to the repository's
    // path. With none or several selected, no single folder is meant and nothing is added.
    if (const RepositoryDocument* document = host.repositoryDocument();
        document && document->gitModule() && submodules.size() == 1)
        addProjectItems(menu, host, QDir(document->gitModule()->path()).filePath(submodules.front().path));
}

} // namespace krel::OpenProjectFile
