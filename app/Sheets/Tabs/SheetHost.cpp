#include "Sheets/Tabs/SheetHost.h"

#include <QWidget>

namespace krel {

SheetHost* SheetHost::of(const QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* host = dynamic_cast<SheetHost*>(parent))
            return host;
    }
    return nullptr;
}

} // namespace krel
