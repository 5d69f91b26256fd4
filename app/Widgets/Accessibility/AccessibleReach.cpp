#include "Widgets/Accessibility/AccessibleReach.h"

#include "Widgets/Accessibility/FocusReports.h"
#include "Widgets/Accessibility/ForwardingAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QHash>
#include <QListView>
#include <QMenu>
#include <QPointer>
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

// A row or cell of an item view as Qt makes it, read as focused only while its view has the keys:
// Qt reads every view's current cell as focused, the sidebar's and a hidden tab's beside the
// commits'. Qt keeps and deletes the cell; this asks for it by its id each time.
class AccessibleCell : public QAccessibleInterface {
public:
    AccessibleCell(QAccessible::Id own, QAbstractItemView* view) : ownId_(own), view_(view) { }

    QAccessibleInterface* own() const { return QAccessible::accessibleInterface(ownId_); }
    bool isValid() const override { return view_ && own() && own()->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return own() ? own()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return own() ? own()->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return own() ? own()->parent() : nullptr; }
    int childCount() const override { return own() ? own()->childCount() : 0; }
    QAccessibleInterface* child(int index) const override { return own() ? own()->child(index) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override { return own() ? own()->indexOfChild(child) : -1; }
    QAccessibleInterface* childAt(int x, int y) const override { return own() ? own()->childAt(x, y) : nullptr; }
    QString text(QAccessible::Text kind) const override { return own() ? own()->text(kind) : QString(); }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (own())
            own()->setText(kind, text);
    }
    QRect rect() const override { return own() ? own()->rect() : QRect(); }
    QAccessible::Role role() const override { return own() ? own()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State state = own() ? own()->state() : QAccessible::State();
        if (!hasTheKeys(view_))
            state.focused = false;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override { return own() ? own()->interface_cast(type) : nullptr; }

private:
    const QAccessible::Id ownId_;
    const QPointer<QAbstractItemView> view_;
};

bool isItem(QAccessible::Role role)
{
    return role == QAccessible::Cell || role == QAccessible::ListItem || role == QAccessible::TreeItem
           || role == QAccessible::Row;
}

// An item view as Qt builds it (its headers and cells), followed, while the view holds widgets
// in its rows, by the viewport that holds them; its rows and cells answer as AccessibleCell.
class AccessibleViewWithRowWidgets : public ForwardingAccessible {
public:
    using ForwardingAccessible::ForwardingAccessible;
    ~AccessibleViewWithRowWidgets() override
    {
        for (const QAccessible::Id cell : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(cell);
    }

    QAccessibleInterface* focusChild() const override { return standIn(own()->focusChild()); }
    int childCount() const override { return own()->childCount() + (holdsWidgets() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        if (index == own()->childCount() && holdsWidgets())
            return QAccessible::queryAccessibleInterface(view()->viewport());
        return standIn(own()->child(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && child->object() == view()->viewport())
            return holdsWidgets() ? own()->childCount() : -1;
        // Qt reads its own cell's fields: it is handed that cell.
        if (const auto* cell = dynamic_cast<const AccessibleCell*>(child))
            child = cell->own();
        return child ? own()->indexOfChild(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QWidget* viewport = view()->viewport();
        if (viewport->childAt(viewport->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(viewport);
        return standIn(own()->childAt(x, y));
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
    // The same stand-in for the same cell while Qt keeps it, so that a tool meets one object.
    QAccessibleInterface* standIn(QAccessibleInterface* cell) const
    {
        if (!cell || cell->object() || !isItem(cell->role()))
            return cell;
        const QAccessible::Id ownId = QAccessible::uniqueId(cell);
        // The stand-ins of cells Qt let go of go too, now and then rather than at each ask.
        if (cells_.size() >= 2 * keptAfterSweep_ + 64) {
            for (auto at = cells_.begin(); at != cells_.end();) {
                if (!QAccessible::accessibleInterface(at.key())) {
                    QAccessible::deleteAccessibleInterface(at.value());
                    at = cells_.erase(at);
                } else {
                    ++at;
                }
            }
            keptAfterSweep_ = cells_.size();
        }
        if (const auto found = cells_.constFind(ownId); found != cells_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* made = new AccessibleCell(ownId, view());
        cells_.insert(ownId, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    mutable QHash<QAccessible::Id, QAccessible::Id> cells_;
    mutable qsizetype keptAfterSweep_ = 0;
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
