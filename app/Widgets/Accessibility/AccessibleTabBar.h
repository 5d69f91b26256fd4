#pragma once

#include <QAccessibleWidget>

#include <functional>
#include <map>

class QTabBar;

namespace krel::accessibility {

// A press on one of the bar's tabs from an assistive tool goes through `choose`, the way the
// bar's owner changes its tab (it may keep the tab while a sheet waits); without one, the bar
// changes it itself.
void setTabChoice(QTabBar* bar, std::function<void(int index)> choose);

// A tab bar whose chosen tab is focused only while the bar has the keys: Qt calls the chosen tab
// focused wherever the keys are, so a reader that looks for the focused object finds the tab.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* tabBar);
    ~AccessibleTabBar() override;

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

private:
    QTabBar* tabBar() const;
    // The bar's other controls (scroll arrows, the tabs' close buttons) after its tabs.
    QList<QWidget*> shownControls() const;

    mutable std::map<int, QAccessible::Id> tabs_;
};

} // namespace krel::accessibility
