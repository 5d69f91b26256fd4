#include "Widgets/Menus/MenuItemWithActionHandler.h"

namespace krel {

QString menuText(const QString& title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

QString menuTitle(const QAction* item)
{
    QString title = item->text();
    return title.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QAction* makeMenuItem(const QString& title, bool enabled, const QKeySequence& keyEquivalent,
                      std::function<void()> actionHandler, QObject* parent)
{
    auto* item = new QAction(menuText(title), parent);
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
