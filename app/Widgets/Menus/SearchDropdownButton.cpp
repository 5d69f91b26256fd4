#include "Widgets/Menus/SearchDropdownButton.h"

#include "Appearance/Theme.h"

#include <QPainter>

namespace krel {

SearchDropdownButton::SearchDropdownButton(QWidget* parent)
    : QToolButton(parent)
    , triangleImage(Theme::image(Theme::shared().resourceTriangleDown))
    , searchImage(Theme::image(QStringLiteral("SidebarSearchIcon")))
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::NoFocus);
}

void SearchDropdownButton::paintEvent(QPaintEvent*)
{
    // Only the images: the button has no frame and no arrow of its own.
    QPainter painter(this);
    const int x = 6;
    if (searchImage.isNull())
        return;
    searchImage.paint(&painter, QRect(x, 2, 12, 12));
    if (!triangleImage.isNull())
        triangleImage.paint(&painter, QRect(x + 7, 0, 16, 16));
}

} // namespace krel
