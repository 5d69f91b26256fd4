/*
 * Replaces the radio button's drawing with centred text whose colour follows the checked state;
 * clicking and exclusivity remain the base class's.
 */
#include "Widgets/LabelRadioButton.h"

#include "Appearance/Theme.h"

#include <QPainter>

LabelRadioButton::LabelRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

QSize LabelRadioButton::sizeHint() const
{
    // Leaves no room for an indicator, just 4 extra pixels in each direction.
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 4);
}

void LabelRadioButton::paintEvent(QPaintEvent*)
{
    if (text().isEmpty())
        return;
    const Theme& theme = Theme::shared();
    QPainter painter(this);
    painter.setPen((isChecked() ? theme.hyperlinkTextColor : theme.tableViewText20Color).color(palette()));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
