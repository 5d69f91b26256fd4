#include "Widgets/Menus/KeyboardContextMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace krel {

namespace {

bool opening = false;

class KeyboardMenuHighlight : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu
            && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            // The menu shows while the event is handled; one that never opens leaves nothing.
            pending_ = true;
            QTimer::singleShot(0, this, [this] { pending_ = false; });
        } else if (event->type() == QEvent::Show && pending_) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                pending_ = false;
                // As the Down key does: the first item, a submenu's too, without opening it.
                QTimer::singleShot(0, menu, [menu] {
                    if (!menu->isVisible() || menu->activeAction())
                        return;
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                    QCoreApplication::sendEvent(menu, &down);
                });
            }
        }
        return false;
    }

private:
    bool pending_ = false;
};

} // namespace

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

void highlightFirstItemOfKeyboardMenus()
{
    static KeyboardMenuHighlight* const installed = [] {
        auto* highlight = new KeyboardMenuHighlight(qApp);
        qApp->installEventFilter(highlight);
        return highlight;
    }();
    Q_UNUSED(installed);
}

} // namespace krel
