/*
 * Turns a list of candidate names into the first icon that is not null, trying them in order.
 */
#include "platform/Gui/DesktopIcons.h"

#include <QDir>

namespace krel {

QIcon DesktopIcons::icon(const QStringList& names)
{
    for (const QString& name : names) {
        const QIcon icon = QDir::isAbsolutePath(name) ? QIcon(name) : QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

} // namespace krel
