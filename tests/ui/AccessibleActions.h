#pragma once

// What an assistive tool (a screen reader, a11y scripting) does to a widget: its actions as the
// accessibility tree offers them.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QStringList>
#include <QWidget>

namespace krel::test {

// The names of the actions the widget offers; empty without any.
inline QStringList accessibleActions(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

// Runs the widget's first action, as a tool's "press" or "toggle" does; false when it has none.
inline bool doAccessibleAction(QWidget* widget)
{
    const QStringList names = accessibleActions(widget);
    if (names.isEmpty())
        return false;
    QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(names.first());
    return true;
}

// Replaces the field's whole text as a tool's "set text" does.
inline void setAccessibleText(QWidget* field, const QString& text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), text);
}

} // namespace krel::test
