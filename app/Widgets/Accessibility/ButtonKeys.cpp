/*
 * Turns Return and Enter on a focused button into Space, through one event filter on the
 * application. The press and the release are each translated on their own, so the button goes down
 * and clicks as it does for a real Space.
 */
#include "Widgets/Accessibility/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace krel::accessibility {

namespace {

bool isReturn(const QKeyEvent& key)
{
    // Keypad Enter carries the keypad modifier, so that one is masked out; Shift+Return or
    // Ctrl+Return still passes through unchanged.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isReturn(*key))
            return false;
        // Space presses on the way down and clicks on the way up, so a held key repeats nothing.
        if (!key->isAutoRepeat()) {
            QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            // This event meets the same filter again, which lets it through because Space is not
            // Return.
            QCoreApplication::sendEvent(button, &space);
        }
        // Repeats are swallowed too, so a held Return does not reach the dialog's default button.
        return true;
    }
};

} // namespace

void installButtonKeys()
{
    static ButtonKeys* const installed = [] {
        auto* keys = new ButtonKeys(qApp);
        qApp->installEventFilter(keys);
        return keys;
    }();
    Q_UNUSED(installed);
}

} // namespace krel::accessibility
