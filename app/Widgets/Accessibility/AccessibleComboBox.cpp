#include "Widgets/Accessibility/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace krel::accessibility {

AccessibleComboBox::AccessibleComboBox(QComboBox* comboBox) : QAccessibleWidget(comboBox, QAccessible::ComboBox)
{
    // Readers find the value as the selected row of the list: the closed list keeps the chosen
    // one selected.
    const auto selectChosen = [comboBox] {
        QItemSelectionModel* selection = comboBox->view()->selectionModel();
        const QModelIndex chosen =
            comboBox->model()->index(comboBox->currentIndex(), comboBox->modelColumn(), comboBox->rootModelIndex());
        if (selection && !comboBox->view()->isVisible())
            selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    };
    selectChosen();
    QObject::connect(comboBox, &QComboBox::currentIndexChanged, comboBox, selectChosen);
}

QComboBox* AccessibleComboBox::comboBox() const
{
    return static_cast<QComboBox*>(widget());
}

QString AccessibleComboBox::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Value)
        return QAccessibleWidget::text(kind); // the name: the accessible name, else the buddy label
    return comboBox()->isEditable() ? comboBox()->lineEdit()->text() : comboBox()->currentText();
}

// The list that pops up, and the field of an editable one.
int AccessibleComboBox::childCount() const
{
    return comboBox()->isEditable() ? 2 : 1;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1 && comboBox()->isEditable())
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == comboBox()->view())
        return 0;
    if (comboBox()->isEditable() && child->object() == comboBox()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface* AccessibleComboBox::focusChild() const
{
    // An editable pop-up is its field's focus proxy: the field is where the keys go.
    return comboBox()->isEditable() ? child(1) : nullptr;
}

QStringList AccessibleComboBox::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void AccessibleComboBox::doAction(const QString& name)
{
    if (name != showMenuAction() && name != pressAction())
        return;
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

QStringList AccessibleComboBox::keyBindingsForAction(const QString&) const
{
    return {};
}

} // namespace krel::accessibility
