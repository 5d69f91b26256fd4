/*
 * Stands in front of another accessible interface and hands its calls on, stepping in only for
 * actions. ownInterface obtains the interface to wrap by asking Qt again for the same object, with
 * makingFor marking that object so that the factory in front can tell this inner request from an
 * ordinary one.
 */
#include "Widgets/Accessibility/ForwardingAccessible.h"

#include <QWidget>

namespace krel::accessibility {

namespace {

const QObject* makingFor = nullptr;

} // namespace

ForwardingAccessible::~ForwardingAccessible()
{
    // The wrapped interface sits in Qt's cache, so it is deleted through its id, which also clears
    // its entry there.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(own_));
}

void* ForwardingAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Answers with this object, not the wrapped one's action part, since a tool given that would
    // bypass doAction below.
    if (type == QAccessible::ActionInterface)
        return ownActions() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    return own_->interface_cast(type);
}

QStringList ForwardingAccessible::actionNames() const
{
    return ownActions() ? ownActions()->actionNames() : QStringList();
}

QString ForwardingAccessible::localizedActionName(const QString& name) const
{
    return ownActions() ? ownActions()->localizedActionName(name) : QString();
}

QString ForwardingAccessible::localizedActionDescription(const QString& name) const
{
    return ownActions() ? ownActions()->localizedActionDescription(name) : QString();
}

QStringList ForwardingAccessible::keyBindingsForAction(const QString& name) const
{
    return ownActions() ? ownActions()->keyBindingsForAction(name) : QStringList();
}

void ForwardingAccessible::doAction(const QString& name)
{
    if (!ownActions())
        return;
    auto* widget = qobject_cast<QWidget*>(object());
    // The window is activated before the action runs, so that focus set by the action lands in an
    // active window. Hidden or disabled controls bring no window forward.
    if (widget && widget->isEnabled() && widget->isVisible() && !widget->isActiveWindow()) {
        QWidget* window = widget->window();
        window->raise();
        window->activateWindow();
    }
    ownActions()->doAction(name);
}

QAccessibleInterface* ownInterface(QObject* object)
{
    // Made by the factories after the one asking; it goes into the cache under the object as well,
    // where the answer of the one asking replaces it.
    const QObject* outer = makingFor;
    makingFor = object;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(object);
    // Restored, not cleared: making one interface may ask for another object's, and the outer
    // request must find its mark again.
    makingFor = outer;
    return own;
}

bool isMakingOwnInterface(const QObject* object)
{
    return object && object == makingFor;
}

} // namespace krel::accessibility
