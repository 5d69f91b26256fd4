/*
 * Paints a flat push button by hand: a rounded background while it is checked or hovered, then the
 * icon at the left, then the title. Enter and leave events record the hover state and ask for a
 * repaint; where both states hold, checked decides the colours.
 */
#include "Widgets/RecessedPopUpButton.h"

#include "Appearance/Theme.h"

#include <QPainter>

RecessedPopUpButton::RecessedPopUpButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    QFont f = font();
    f.setWeight(QFont::Medium);
    setFont(f);
}

QColor RecessedPopUpButton::titleColor() const
{
    const Theme& theme = Theme::shared();
    if (mouseOver_ && !isChecked())
        return theme.recessedButtonHoveredTextColor.color(palette());
    return (isChecked() ? theme.tableViewSelectedTextColor : theme.recessedButtonHoveredTextColor).color(palette());
}

void RecessedPopUpButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    mouseOver_ = true;
    update();
}

void RecessedPopUpButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    mouseOver_ = false;
    update();
}

// The base class's painting is not called, so whatever the button should show has to be drawn
// here.
void RecessedPopUpButton::paintEvent(QPaintEvent*)
{
    const Theme& theme = Theme::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked() || mouseOver_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush((isChecked() ? theme.recessedButtonColor : theme.recessedButtonHoveredColor).color(palette()));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // Leaves one pixel above and below: a height of 22 gives a 20-pixel icon.
    const int side = height() - 2;
    if (!icon().isNull())
        icon().paint(&painter, QRect(0, 1, side, side));
    painter.setPen(titleColor());
    // Centred in the area right of x = 12: a width of 100 puts the middle at 56.
    painter.drawText(QRect(12, 1, width() - 12, height()), Qt::AlignCenter, text());
}
