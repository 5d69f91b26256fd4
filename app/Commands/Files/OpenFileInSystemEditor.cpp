#include "Commands/Files/OpenFileInSystemEditor.h"

#include "RepositoryTab/RepositoryController.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <QDir>
#include <QMenu>

namespace krel {

void OpenFileInSystemEditor::addMenuItems(QMenu* menu, RepositoryController* controller, const ChangedFile& file) const
{
    if (!menu || !controller || !controller->document()->gitModule())
        return;
    const QString path = QDir(controller->document()->gitModule()->path()).filePath(file.path());
    QAction* open = menu->addAction(QObject::tr("Open"), menu, [path] {
        if (const auto application = DesktopApplications::defaultFor(path))
            DesktopApplications::launch(application->desktopId, {path});
    });
    open->setEnabled(DesktopApplications::defaultFor(path).has_value());
    QMenu* with = menu->addMenu(QObject::tr("Open With"));
    for (const DesktopApplications::Application& application : DesktopApplications::allFor(path)) {
        with->addAction(DesktopIcons::icon(application.iconNames), application.name, menu,
                        [id = application.desktopId, path] { DesktopApplications::launch(id, {path}); });
    }
}

} // namespace krel
