#include "Widgets/Menus/DropdownButton.h"

#include <QMenu>

namespace krel {

DropdownButton::DropdownButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(new QMenu(this));
    setAutoRaise(true);
}

} // namespace krel
