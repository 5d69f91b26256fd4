#include "Widgets/Accessibility/KeysPassedOn.h"

#include <QApplication>
#include <QFocusEvent>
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
    // Without a window manager to pick one, no window would have the keys once a dialog closed: the
    // nearest shown window beneath gets them back, where they were in it. A window the user moved
    // to keeps them.
    static void windowClosed(QWidget* closed)
    {
        if (!closed->isWindow() || !closed->parentWidget() || closed->windowType() == Qt::Popup
            || closed->windowType() == Qt::ToolTip)
            return;
        QTimer::singleShot(0, qApp, [beneath = QPointer<QWidget>(closed->parentWidget()->window())] {
            QWidget* active = QApplication::activeWindow();
            if (active && active->isVisible())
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
