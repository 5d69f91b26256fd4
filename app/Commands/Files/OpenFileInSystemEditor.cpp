#include "Commands/Files/OpenFileInSystemEditor.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/WeakSheetHost.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <QDir>
#include <QMenu>

namespace krel::OpenFileInSystemEditor {

void addMenuItems(QMenu* menu, SheetHost& host, const ChangedFile& file)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!menu || !document || !document->gitModule())
        return;
    const QString path = QDir(document->gitModule()->workTree()).filePath(file.path());
    const WeakSheetHost tab(host);
    QAction* open = menu->addAction(QObject::tr("Open"), menu, [tab, path] { OpenFileInEditor::launchDefault(tab.get(), path); });
    open->setEnabled(DesktopApplications::defaultFor(path).has_value());
    QMenu* with = menu->addMenu(QObject::tr("Open With"));
    for (const DesktopApplications::Application& application : DesktopApplications::allFor(path)) {
        with->addAction(DesktopIcons::icon(application.iconNames), application.name, menu,
                        [tab, id = application.desktopId, path] { OpenFileInEditor::launch(tab.get(), id, path); });
    }
}

} // namespace krel::OpenFileInSystemEditor
