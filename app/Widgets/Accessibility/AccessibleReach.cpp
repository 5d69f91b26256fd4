#include "Widgets/Accessibility/AccessibleReach.h"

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
class AccessibleViewWithRowWidgets : public QAccessibleInterface {
public:
    explicit AccessibleViewWithRowWidgets(QAccessibleInterface* cells) : cells_(cells) { }
    ~AccessibleViewWithRowWidgets() override { QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cells_)); }

    bool isValid() const override { return cells_->isValid(); }
    QObject* object() const override { return cells_->object(); }
    QWindow* window() const override { return cells_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return cells_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return cells_->focusChild(); }
    QAccessibleInterface* parent() const override { return cells_->parent(); }
    int childCount() const override { return cells_->childCount() + (holdsWidgets() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        if (index == cells_->childCount() && holdsWidgets())
            return QAccessible::queryAccessibleInterface(view()->viewport());
        return cells_->child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && child->object() == view()->viewport())
            return holdsWidgets() ? cells_->childCount() : -1;
        return cells_->indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QWidget* viewport = view()->viewport();
        if (viewport->childAt(viewport->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(viewport);
        return cells_->childAt(x, y);
    }
    QString text(QAccessible::Text kind) const override { return cells_->text(kind); }
    void setText(QAccessible::Text kind, const QString& text) override { cells_->setText(kind, text); }
    QRect rect() const override { return cells_->rect(); }
    QAccessible::Role role() const override { return cells_->role(); }
    QAccessible::State state() const override { return cells_->state(); }
    QColor foregroundColor() const override { return cells_->foregroundColor(); }
    QColor backgroundColor() const override { return cells_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return cells_->interface_cast(type); }

private:
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(cells_->object()); }
    bool holdsWidgets() const
    {
        const QWidget* viewport = view()->viewport();
        for (const QObject* child : viewport->children())
            if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isHidden())
                return true;
        return false;
    }

    QAccessibleInterface* cells_;
};

bool makingCells = false;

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
    if (makingCells || !(qobject_cast<QListView*>(view) || qobject_cast<QTreeView*>(view) || qobject_cast<QTableView*>(view)))
        return nullptr;
    // Qt's own interface of the view, made by the factories after this one. It goes into the
    // cache under the view as well, where the one returned here replaces it; this one deletes it.
    makingCells = true;
    QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(view);
    makingCells = false;
    return cells ? new AccessibleViewWithRowWidgets(cells) : nullptr;
}

} // namespace krel::accessibility
