#include "Commands/Files/OpenFileInSystemEditor.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <QDir>
#include <QMenu>
#include <QPointer>

namespace krel {

void OpenFileInSystemEditor::addMenuItems(QMenu* menu, RepositoryController* controller, const ChangedFile& file) const
{
    if (!menu || !controller || !controller->document()->gitModule())
        return;
    const QString path = QDir(controller->document()->gitModule()->workTree()).filePath(file.path());
    const QPointer<RepositoryController> tab(controller);
    QAction* open = menu->addAction(QObject::tr("Open"), menu, [tab, path] {
        if (const auto application = DesktopApplications::defaultFor(path))
            OpenFileInEditor::launch(tab, application->desktopId, path);
    });
    open->setEnabled(DesktopApplications::defaultFor(path).has_value());
    QMenu* with = menu->addMenu(QObject::tr("Open With"));
    for (const DesktopApplications::Application& application : DesktopApplications::allFor(path)) {
        with->addAction(DesktopIcons::icon(application.iconNames), application.name, menu,
                        [tab, id = application.desktopId, path] { OpenFileInEditor::launch(tab, id, path); });
    }
}

} // namespace krel
