#include "Widgets/Accessibility/KeysPassedOn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace krel::accessibility {

namespace {

class KeysPassedOn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            return keyOnNoControl(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched))
            closeIfBlocked(static_cast<QMenu*>(watched));
        if (event->type() == QEvent::Show && watched->isWidgetType() && isKeyWindow(static_cast<QWidget*>(watched)))
            ++windowsShown();
        if (event->type() == QEvent::Hide && watched->isWidgetType())
            windowClosed(static_cast<QWidget*>(watched));
        if (event->type() != QEvent::FocusOut || !watched->isWidgetType())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const auto* left = static_cast<QWidget*>(watched);
        // Qt hands the keys on as a Tab would; a Tab from a shown, enabled control is the user's.
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || (left->isVisible() && left->isEnabled()))
            return false;
        // Sent before the control passed to hears of it: taken off now, it never does, nor does a reader.
        QWidget* passedTo = QApplication::focusWidget();
        if (passedTo && passedTo != left && passedTo->window() == left->window())
            passedTo->clearFocus();
        return false;
    }

private:
    // Only now is it sure that the step gave the keys no place: given one at once, they would
    // flicker through it on their way to where the step puts them. Tab finds its own way.
    static bool keyOnNoControl(QWidget* window, QKeyEvent* key)
    {
        if (!window->isWindow() || window->windowType() == Qt::Popup || window != QApplication::activeWindow()
            || QApplication::focusWidget() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (const auto place = naturalPlaces().constFind(window); place != naturalPlaces().constEnd())
            (*place)();
        if (!QApplication::focusWidget())
            giveToFirstControl(window);
        QWidget* placed = QApplication::focusWidget();
        if (!placed || placed->window() != window)
            return false;
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QApplication::sendEvent(placed, &again);
        return true;
    }

    // A menu of a window that a dialog over it blocks, opened all the same through the
    // accessibility tree: it would take the keys meant for the dialog, and its items do nothing.
    static void closeIfBlocked(QMenu* menu)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        QWidget* anchor = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
        if (!modal || !anchor || anchor == modal || anchor->isAncestorOf(modal))
            return;
        for (const QWidget* above = modal->parentWidget(); above; above = above->parentWidget())
            if (above->window() == anchor) {
                QTimer::singleShot(0, menu, [menu, dialog = QPointer<QWidget>(const_cast<QWidget*>(modal))] {
                    menu->close();
                    // The keys go back to the dialog, while it is still the one on top.
                    if (dialog && dialog->isVisible() && dialog == QApplication::activeModalWidget())
                        dialog->activateWindow();
                });
                return;
            }
    }

    static bool isKeyWindow(const QWidget* widget)
    {
        return widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip;
    }

    static unsigned& windowsShown()
    {
        static unsigned shown = 0;
        return shown;
    }

    static void giveToFirstControl(QWidget* window)
    {
        for (QWidget* control = window->nextInFocusChain(); control && control != window; control = control->nextInFocusChain())
            if (control->window() == window && control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
                control->setFocus(Qt::OtherFocusReason);
                return;
            }
    }

public:
    static QHash<QWidget*, std::function<void()>>& naturalPlaces()
    {
        static QHash<QWidget*, std::function<void()>> places;
        return places;
    }

private:
    // Without a window manager to pick one, no window would have the keys once a dialog closed: the
    // nearest shown window beneath gets them back, where they were in it. A window the user moved
    // to keeps them, as does a window shown since: Qt may not know yet that it has them.
    static void windowClosed(QWidget* closed)
    {
        if (!isKeyWindow(closed) || !closed->parentWidget())
            return;
        QTimer::singleShot(0, qApp, [beneath = QPointer<QWidget>(closed->parentWidget()->window()), shown = windowsShown()] {
            QWidget* active = QApplication::activeWindow();
            if ((active && active->isVisible()) || windowsShown() != shown)
                return;
            for (QWidget* window = beneath; window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
                if (window->isVisible()) {
                    window->activateWindow();
                    return;
                }
        });
    }
};

} // namespace

void setNaturalPlaceOfKeys(QWidget* window, std::function<void()> placeKeys)
{
    KeysPassedOn::naturalPlaces().insert(window, std::move(placeKeys));
    QObject::connect(window, &QObject::destroyed, qApp, [window] { KeysPassedOn::naturalPlaces().remove(window); });
}

void stopKeysPassingOn()
{
    static KeysPassedOn* filter = [] {
        auto* installed = new KeysPassedOn(qApp);
        qApp->installEventFilter(installed);
        return installed;
    }();
    Q_UNUSED(filter);
}

} // namespace krel::accessibility
