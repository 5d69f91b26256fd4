#pragma once

#include <QAccessibleWidget>

#include <map>

class QTabBar;

namespace krel::accessibility {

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
