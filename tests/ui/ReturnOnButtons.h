#pragma once

// Return and keypad Enter on a focused button press it as Space does. The keys a button is given
// are counted and kept from it, so that walking every button of a window runs nothing.

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace krel::test {

class SpaceCatcher : public QObject {
public:
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space)
            ++(event->type() == QEvent::KeyPress ? presses : releases);
        // Return that reaches the button unchanged would click it, or its window's default button.
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

// Every button of `window` the keys reach is given Return and Enter: answers those that did not
// take them as Space; `walked` gets every button tried. Check boxes and radio buttons leave Return
// to the window's default button. The keys go back where they were.
inline QStringList buttonsDeafToReturn(QWidget* window, QStringList* walked = nullptr)
{
    QWidget* focused = window->focusWidget();
    QStringList deaf;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || !button->isVisible() || !button->isEnabled()
            || button->focusPolicy() == Qt::NoFocus || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            continue;
        SpaceCatcher catcher;
        button->installEventFilter(&catcher);
        button->setFocus(Qt::TabFocusReason);
        if (button->hasFocus()) {
            const QString name = QString::fromLatin1(button->metaObject()->className()) + u' ' + button->text()
                                 + u' ' + button->accessibleName();
            if (walked)
                *walked << name;
            QTest::keyClick(button, Qt::Key_Return);
            QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
            if (catcher.presses != 2 || catcher.releases != 2)
                deaf << name;
        }
        button->removeEventFilter(&catcher);
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    return deaf;
}

} // namespace krel::test
