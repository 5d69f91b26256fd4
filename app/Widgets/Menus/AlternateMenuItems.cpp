/*
 * Swaps paired items in an open menu. An item marked with a dynamic property stands right after
 * the item it replaces, and an event filter on the menu shows one of the two: on Show according to
 * the modifiers held at that moment, later according to presses and releases of the alternate key.
 */
#include "Widgets/Menus/AlternateMenuItems.h"

#include "Widgets/Menus/KeyboardContextMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace krel {

namespace {

const char* const alternateProperty = "krelAlternate";

void showAlternates(QMenu* menu, bool alternates)
{
    const QList<QAction*> items = menu->actions();
    // Starts at 1 because an alternate replaces the item before it: with an alternate at index 3,
    // holding the key shows 3 and hides 2.
    for (int i = 1; i < items.size(); ++i) {
        if (isAlternate(items[i])) {
            items[i]->setVisible(alternates);
            items[i - 1]->setVisible(!alternates);
        }
    }
}

class AlternateKeyWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = static_cast<QMenu*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            showAlternates(menu, holdsAlternate(QGuiApplication::queryKeyboardModifiers()));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == alternateKey)
                showAlternates(menu, event->type() == QEvent::KeyPress);
            break;
        default:
            break;
        }
        // Nothing is consumed, so the menu still handles its own keys.
        return false;
    }
};

} // namespace

bool holdsAlternate(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & ~Qt::KeypadModifier) == alternateModifier && !isOpeningFromKeyboard();
}

void makeAlternate(QAction* alternate)
{
    alternate->setProperty(alternateProperty, true);
    alternate->setVisible(false);
}

bool isAlternate(const QAction* item)
{
    return item->property(alternateProperty).toBool();
}

void enableAlternates(QMenu* menu)
{
    menu->installEventFilter(new AlternateKeyWatcher(menu));
}

} // namespace krel
