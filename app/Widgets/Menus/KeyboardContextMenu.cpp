#include "Widgets/Menus/KeyboardContextMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace krel {

namespace {
bool opening = false;
}

bool openContextMenuFromKeyboard(QWidget* focused, const QKeyEvent& key)
{
    if (key.keyCombination() != QKeyCombination(Qt::ShiftModifier, Qt::Key_F10) || !focused ||
        !focused->isEnabled() || QApplication::activePopupWidget())
        return false;
    // Where Qt opens the Menu key's menu, so both keys pick the same row.
    const QPoint position = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, position, focused->mapToGlobal(position), key.modifiers());
    opening = true;
    QApplication::sendEvent(focused, &event);
    opening = false;
    return true;
}

bool isOpeningFromKeyboard() { return opening; }

} // namespace krel
