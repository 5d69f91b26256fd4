#pragma once

// What a screen reader finds in a window: controls it would announce without a name, or by their
// value instead of their label, and windows it would announce as a pane's filler.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace krel::test {

// The focused control as a reader says it: its name, and a pop-up's value or a list's current row.
inline QString focusSays()
{
    QWidget* focus = QApplication::focusWidget();
    QAccessibleInterface* accessible = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
    if (!accessible)
        return QStringLiteral("(nothing)");
    QString says = accessible->text(QAccessible::Name);
    if (accessible->role() == QAccessible::ComboBox && !accessible->text(QAccessible::Value).isEmpty())
        says += u' ' + accessible->text(QAccessible::Value);
    else if (auto* view = qobject_cast<QAbstractItemView*>(focus); view && view->currentIndex().isValid())
        says += QStringLiteral(": ") + view->currentIndex().siblingAtColumn(0).data(Qt::AccessibleTextRole).toString();
    return says;
}

inline QString describeWidget(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("?");
    QString text = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    if (const QWidget* parent = widget->parentWidget())
        text += u' ' + QString::fromLatin1(parent->metaObject()->className());
    return text;
}

// Each control under `root` whose description still says it is loading.
inline QStringList stillSaysLoading(QWidget* root)
{
    QStringList said;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets << root;
    for (QWidget* widget : widgets)
        if (widget->accessibleDescription().startsWith(QStringLiteral("Loading")))
            said << describeWidget(widget) + QStringLiteral(" still says: ") + widget->accessibleDescription();
    return said;
}

inline void collectUnnamedControls(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    if (!node || depth > 64 || node->state().invisible)
        return;
    auto* widget = qobject_cast<QWidget*>(node->object());
    const QString name = node->text(QAccessible::Name).trimmed();
    // Whatever can take the keys is announced when it does, whatever its role.
    bool needsName = widget && node->state().focusable && QAccessible::queryAccessibleInterface(widget) == node;
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
        needsName = true;
        break;
    default:
        break;
    }
    // A name of signs alone ("+", "✕") says nothing of what the control does.
    const bool saysSomething = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (needsName && name.isEmpty())
        unnamed << describeWidget(widget);
    else if (needsName && !saysSomething)
        unnamed << describeWidget(widget) + QStringLiteral(" named only \"") + name + u'"';
    else if (node->role() == QAccessible::ComboBox && name == node->text(QAccessible::Value).trimmed())
        unnamed << describeWidget(widget) + QStringLiteral(" named by its value");
    if (widget && widget->isWindow() && node->role() == QAccessible::Client)
        unnamed << describeWidget(widget) + QStringLiteral(" announced as a pane");
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamedControls(node->child(i), unnamed, depth + 1);
}

inline void collectReached(QAccessibleInterface* node, QSet<QObject*>& reached, int depth = 0)
{
    if (!node || depth > 64)
        return;
    reached.insert(node->object());
    for (int i = 0; i < node->childCount(); ++i)
        collectReached(node->child(i), reached, depth + 1);
}

// "Class objectName Parent not in the tree" of each shown, enabled control of `root`'s window
// that the pointer reaches but a walk of the tree from the application does not: a button or
// whatever can take the keys. Scroll bars are left to their views.
inline QStringList unreachableControls(QWidget* root)
{
    QSet<QObject*> reached;
    collectReached(QAccessible::queryAccessibleInterface(qApp), reached);
    QStringList unreachable;
    if (root->window()->isVisible() && !reached.contains(root->window()))
        unreachable << describeWidget(root->window()) + QStringLiteral(" (window) not in the tree");
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || widget->focusPolicy() & Qt::TabFocus;
        if (control && widget->isVisible() && widget->isEnabled() && widget->window() == root->window()
            && !qobject_cast<QScrollBar*>(widget) && !reached.contains(widget))
            unreachable << describeWidget(widget) + QStringLiteral(" not in the tree");
    }
    return unreachable;
}

// "Class objectName Parent" of each visible control under `root` that a screen reader would not
// name by its label (every button, field and pop-up, and whatever else can take the keys), or
// cannot find at all.
inline QStringList unnamedControls(QWidget* root)
{
    QStringList unnamed;
    collectUnnamedControls(QAccessible::queryAccessibleInterface(root), unnamed);
    return unnamed + unreachableControls(root);
}

} // namespace krel::test
