#include "Widgets/Accessibility/AccessibleReach.h"

#include "Widgets/Accessibility/ForwardingAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

namespace krel::accessibility {

namespace {

// Menus are announced by their own events, and a pop-up's list through its pop-up: a reader
// would meet them twice.
bool listedAsWindow(const QWindow& window)
{
    if (window.type() == Qt::Desktop)
        return false;
    if (window.type() != Qt::Popup)
        return true;
    QAccessibleInterface* root = window.accessibleRoot();
    QObject* object = root ? root->object() : nullptr;
    return object && !qobject_cast<QMenu*>(object)
           && qstrcmp(object->metaObject()->className(), "QComboBoxPrivateContainer") != 0;
}

// Qt's application leaves every pop-up window out of its children.
class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList listed = windows();
        return index >= 0 && index < listed.size() ? QAccessible::queryAccessibleInterface(listed.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }

private:
    static QObjectList windows()
    {
        QObjectList listed;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            QAccessibleInterface* root = listedAsWindow(*window) ? window->accessibleRoot() : nullptr;
            if (root && root->object())
                listed.append(root->object());
        }
        return listed;
    }
};

// An item view as Qt builds it (its headers and cells), followed, while the view holds widgets
// in its rows, by the viewport that holds them.
class AccessibleViewWithRowWidgets : public ForwardingAccessible {
public:
    using ForwardingAccessible::ForwardingAccessible;

    int childCount() const override { return own()->childCount() + (holdsWidgets() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        if (index == own()->childCount() && holdsWidgets())
            return QAccessible::queryAccessibleInterface(view()->viewport());
        return own()->child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && child->object() == view()->viewport())
            return holdsWidgets() ? own()->childCount() : -1;
        return own()->indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QWidget* viewport = view()->viewport();
        if (viewport->childAt(viewport->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(viewport);
        return own()->childAt(x, y);
    }

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(object()); }
    bool holdsWidgets() const
    {
        const QWidget* viewport = view()->viewport();
        for (const QObject* child : viewport->children())
            if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isHidden())
                return true;
        return false;
    }
};


} // namespace

bool listsPopUps(const QAccessibleInterface* application)
{
    return dynamic_cast<const AccessibleApplication*>(application);
}

QAccessibleInterface* reachingInterface(const QString&, QObject* object)
{
    if (object && object == qApp)
        return new AccessibleApplication;
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (isMakingOwnInterface(view) || !(qobject_cast<QListView*>(view) || qobject_cast<QTreeView*>(view) || qobject_cast<QTableView*>(view)))
        return nullptr;
    QAccessibleInterface* cells = ownInterface(view);
    return cells ? new AccessibleViewWithRowWidgets(cells) : nullptr;
}

} // namespace krel::accessibility
