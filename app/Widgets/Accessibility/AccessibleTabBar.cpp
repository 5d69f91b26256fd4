/*
 * Builds the accessibility tree of a tab bar: an object for each tab, made when first asked for,
 * then the bar's visible child widgets. A press from an assistive tool runs from the tab object's
 * doAction to chooseTab, which calls the function registered for that bar, or else sets the
 * current index. Tab objects copy nothing from the bar but look up name, state and place by index
 * at each call, so they describe whatever tab is at that index now. The bar's interface keeps
 * their registered ids and deletes them when it goes.
 */
#include "Widgets/Accessibility/AccessibleTabBar.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTabBar>

namespace krel::accessibility {

namespace {

// Keyed by the bar's address, so an entry must go with its bar: a later bar at the same address
// would otherwise inherit the function.
QHash<const QTabBar*, std::function<void(int)>>& tabChoices()
{
    static QHash<const QTabBar*, std::function<void(int)>> choices;
    return choices;
}

void chooseTab(QTabBar* bar, int index)
{
    if (const auto found = tabChoices().constFind(bar); found != tabChoices().constEnd())
        (*found)(index);
    else
        bar->setCurrentIndex(index);
}

class AccessibleTabOfBar : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTabOfBar(QTabBar* tabBar, int index) : tabBar_(tabBar), index_(index) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part lies at another address than the
        // object, and the caller reads the void pointer as the action interface.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // A tool may hold this object after the bar is destroyed or has lost tabs. Index 3 is invalid
    // in a bar of three tabs and valid again once a fourth is added.
    bool isValid() const override { return tabBar_ && index_ < tabBar_->count(); }
    // A tab is no QObject, so it can be placed only through its parent; indexOfChild of the bar
    // relies on this null.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tabBar_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name) {
            const QString name = tabBar_->accessibleTabName(index_);
            // An accessible name set on the tab wins; otherwise the label is read without its
            // mnemonic sign, "&Files" as "Files".
            return name.isEmpty() ? tabBar_->tabText(index_).remove(u'&') : name;
        }
        if (kind == QAccessible::Description)
            return tabBar_->tabToolTip(index_);
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool chosen = index_ == tabBar_->currentIndex();
        state.focusable = tabBar_->focusPolicy() != Qt::NoFocus;
        // Both halves are needed: the chosen tab stays selected while the keys are elsewhere, but
        // is not focused then.
        state.focused = chosen && tabBar_->hasFocus();
        state.selectable = true;
        state.selected = chosen;
        state.disabled = !tabBar_->isTabEnabled(index_);
        state.invisible = !tabBar_->isVisible() || !tabBar_->isTabVisible(index_);
        // True for a tab scrolled wholly out of the bar, which is still a visible tab.
        state.offscreen = !tabBar_->rect().intersects(tabBar_->tabRect(index_));
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = tabBar_->tabRect(index_);
        // tabRect is in the bar's coordinates, while accessibility rectangles are in screen
        // coordinates.
        return QRect(tabBar_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Checked at the time of the press, so the owner's function gets no index that is disabled
        // or past the end.
        if (name == pressAction() && isValid() && tabBar_->isTabEnabled(index_))
            chooseTab(tabBar_, index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> tabBar_;
    const int index_;
};

} // namespace

void setTabChoice(QTabBar* bar, std::function<void(int index)> choose)
{
    tabChoices().insert(bar, std::move(choose));
    // The captured pointer serves as a key alone and is not dereferenced: by the time destroyed is
    // emitted, the tab bar part of the object is gone.
    QObject::connect(bar, &QObject::destroyed, qApp, [bar] { tabChoices().remove(bar); });
}

AccessibleTabBar::AccessibleTabBar(QTabBar* tabBar) : QAccessibleWidget(tabBar, QAccessible::PageTabList) { }

AccessibleTabBar::~AccessibleTabBar()
{
    // Registering handed the tab objects to Qt's cache, so they are deleted by id, not with
    // delete.
    for (const auto& [index, id] : tabs_)
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar* AccessibleTabBar::tabBar() const
{
    return static_cast<QTabBar*>(widget());
}

QString AccessibleTabBar::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name)
        return QAccessibleWidget::text(kind);
    // The name of the tab set it switches, else, as Qt does, the chosen tab's.
    QString name = tabBar()->accessibleName();
    if (name.isEmpty() && tabBar()->parentWidget())
        name = tabBar()->parentWidget()->accessibleName();
    if (name.isEmpty() && tabBar()->currentIndex() >= 0)
        name = child(tabBar()->currentIndex())->text(QAccessible::Name);
    return name;
}

QList<QWidget*> AccessibleTabBar::shownControls() const
{
    QList<QWidget*> controls;
    for (QWidget* child : tabBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            controls << child;
    return controls;
}

int AccessibleTabBar::childCount() const
{
    // Changes as scroll arrows appear or hide, so an index past the tabs holds only for the
    // moment.
    return tabBar()->count() + int(shownControls().size());
}

QAccessibleInterface* AccessibleTabBar::child(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < tabBar()->count()) {
        auto found = tabs_.find(index);
        // Registered once for each index and then reused, so a tool gets the same object each
        // time. Entries past the end stay in the map and serve again when the bar grows.
        if (found == tabs_.end())
            found = tabs_.emplace(index, QAccessible::registerAccessibleInterface(new AccessibleTabOfBar(tabBar(), index))).first;
        return QAccessible::accessibleInterface(found->second);
    }
    const QList<QWidget*> controls = shownControls();
    // With three tabs and two controls, index 4 becomes 1, the second control; index 5 becomes 2
    // and gives null.
    index -= tabBar()->count();
    return index < controls.size() ? QAccessible::queryAccessibleInterface(controls.at(index)) : nullptr;
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // Searches only tabs already made, as a tab object the caller holds came from child(). One
    // left over from a longer bar answers -1.
    for (const auto& [index, id] : tabs_)
        if (QAccessible::accessibleInterface(id) == child)
            return index < tabBar()->count() ? index : -1;
    const int control = int(shownControls().indexOf(qobject_cast<QWidget*>(child->object())));
    return control < 0 ? -1 : tabBar()->count() + control;
}

QAccessibleInterface* AccessibleTabBar::focusChild() const
{
    return tabBar()->hasFocus() && tabBar()->currentIndex() >= 0 ? child(tabBar()->currentIndex()) : nullptr;
}

} // namespace krel::accessibility
