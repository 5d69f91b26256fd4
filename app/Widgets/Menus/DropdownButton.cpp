#include "Widgets/Menus/DropdownButton.h"

#include "Widgets/Accessibility/AccessibleRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QTimer>

namespace krel {

namespace {

// Pressed by an assistive tool, the button does what a click on it does; its menu is the second
// action. Qt offers the menu first, so a tool's press only opened an empty menu.
class AccessibleDropdownButton : public QAccessibleWidget {
public:
    explicit AccessibleDropdownButton(DropdownButton* button) : QAccessibleWidget(button, QAccessible::ButtonDropDown) { }

    QString text(QAccessible::Text kind) const override
    {
        return accessibility::namedByLabel(QAccessibleWidget::text(kind), kind, *button());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction(), showMenuAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (!button()->isEnabled())
            return;
        if (name == pressAction())
            button()->click();
        else if (name == showMenuAction())
            // The menu runs its own loop; the tool's call returns first.
            QTimer::singleShot(0, button(), &QToolButton::showMenu);
    }

private:
    DropdownButton* button() const { return static_cast<DropdownButton*>(widget()); }
};

QAccessibleInterface* accessibleDropdownButton(const QString& className, QObject* object)
{
    if (className == QLatin1String("krel::DropdownButton"))
        return new AccessibleDropdownButton(static_cast<DropdownButton*>(object));
    return nullptr;
}

} // namespace

DropdownButton::DropdownButton(QWidget* parent) : QToolButton(parent)
{
    static const bool accessible = (accessibility::installFactoryBeneathRoles(accessibleDropdownButton), true);
    Q_UNUSED(accessible);
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(new QMenu(this));
    setAutoRaise(true);
}

} // namespace krel
