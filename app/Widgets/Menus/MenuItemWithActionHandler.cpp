#include "Widgets/Menus/MenuItemWithActionHandler.h"

namespace krel {

QAction* makeMenuItem(const QString& title, bool enabled, const QKeySequence& keyEquivalent,
                      std::function<void()> actionHandler, QObject* parent)
{
    auto* item = new QAction(title, parent);
    item->setShortcut(keyEquivalent);
    item->setEnabled(enabled);
    // Menus enable some items only once they know the rows; a disabled item never triggers.
    QObject::connect(item, &QAction::triggered, item, [handler = std::move(actionHandler)] {
        if (handler)
            handler();
    });
    return item;
}

} // namespace krel
