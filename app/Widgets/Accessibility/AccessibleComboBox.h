#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace krel::accessibility {

// A pop-up read as "label, value": Qt on Linux names it by its current value, so a reader that
// reads names alone never hears what is being chosen.
class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* comboBox);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    QComboBox* comboBox() const;
};

} // namespace krel::accessibility
