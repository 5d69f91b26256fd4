#include "Commands/Files/OpenProjectFile.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"
#include "platform/FileHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace krel {

void OpenProjectFile::addMenuItems(QMenu* menu, RepositoryController* controller) const
{
    if (controller && controller->document()->gitModule())
        addItems(menu, controller, controller->document()->gitModule()->path());
}

void OpenProjectFile::addMenuItems(QMenu* menu, RepositoryController* controller,
                                   const std::vector<Submodule>& submodules) const
{
    if (controller && controller->document()->gitModule() && submodules.size() == 1)
        addItems(menu, controller, QDir(controller->document()->gitModule()->path()).filePath(submodules.front().path));
}

void OpenProjectFile::addItems(QMenu* menu, RepositoryController* controller, const QString& folder) const
{
    // Xcode projects and workspaces have no application on this system.
    for (const QString& path : FileHelper::getXCodeProjects(folder)) {
        const QString name = QFileInfo(path).fileName();
        if (name != QLatin1String("Package.swift"))
            continue;
        menu->addAction(DesktopIcons::icon(DesktopApplications::fileIconNames(path)), QObject::tr("Open ") + name, menu,
                        [this, controller = QPointer<RepositoryController>(controller), path] { open(controller, path); });
    }
}

void OpenProjectFile::open(RepositoryController* controller, const QString& path) const
{
    if (const auto application = DesktopApplications::defaultFor(path))
        OpenFileInEditor::launch(controller, application->desktopId, path);
}

} // namespace krel
