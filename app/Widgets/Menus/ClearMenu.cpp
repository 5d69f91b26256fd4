/*
 * Empties a menu at once but leaves deleting its direct submenus to the event loop.
 */
#include "Widgets/Menus/ClearMenu.h"

#include <QMenu>

namespace krel {

void clearMenu(QMenu* menu)
{
    menu->clear();
    for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
}

} // namespace krel
