/*
 * Fills a menu with the ways to open a changed file from the work tree. The path and the
 * applications are looked up while the menu is built, and each item keeps the path and a weak hold
 * on the tab, so a choice made later needs nothing from the document and still launches if the tab
 * has closed.
 */
#include "Commands/Files/OpenFileInSystemEditor.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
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
    // Fixed now, so that the item opens the file it was made for even if the tab moves on to
    // another repository.
    const QString path = QDir(document->gitModule()->workTree()).filePath(file.path());
    const WeakSheetHost tab(host);
    // Each item runs through its own connection, which a menu that takes the item out to route
    // it does not cut.
    menu->addAction(makeMenuItem(QObject::tr("Open"), DesktopApplications::defaultFor(path).has_value(), {},
                                 [tab, path] { OpenFileInEditor::launchDefault(tab.get(), path); }, menu));
    QMenu* with = menu->addMenu(QObject::tr("Open With"));
    // The submenu is there even when no application is found; it is then empty.
    for (const DesktopApplications::Application& application : DesktopApplications::allFor(path)) {
        QAction* item = makeMenuItem(application.name, true, {},
                                     [tab, id = application.desktopId, path] { OpenFileInEditor::launch(tab.get(), id, path); }, with);
        item->setIcon(DesktopIcons::icon(application.iconNames));
        with->addAction(item);
    }
}

} // namespace krel::OpenFileInSystemEditor
