#pragma once

// What a screen reader finds in a window: the buttons, check boxes and fields it would announce
// without a name.

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace krel::test {

inline void collectUnnamedControls(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    if (!node || depth > 64 || node->state().invisible)
        return;
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
        if (node->text(QAccessible::Name).trimmed().isEmpty()) {
            const auto* widget = qobject_cast<const QWidget*>(node->object());
            unnamed << QString::fromLatin1(widget ? widget->metaObject()->className() : "?") + u' '
                           + (widget ? widget->objectName() + u' ' + widget->parentWidget()->metaObject()->className() : QString());
        }
        break;
    default:
        break;
    }
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamedControls(node->child(i), unnamed, depth + 1);
}

// "Class objectName" of each visible control under `root` that has no accessible name.
inline QStringList unnamedControls(QWidget* root)
{
    QStringList unnamed;
    collectUnnamedControls(QAccessible::queryAccessibleInterface(root), unnamed);
    return unnamed;
}

} // namespace krel::test
