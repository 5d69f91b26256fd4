/*
 * Draws a short text on a rounded background and sizes itself to fit. Setters that affect the size
 * also call updateGeometry, so layouts ask for sizeHint again; the colour setters just repaint.
 */
#include "Widgets/Labels/BadgeLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace krel {

BadgeLabel::BadgeLabel(QWidget* parent)
    : QWidget(parent)
{
    // The badge keeps a font of its own, used for both measuring and drawing, so the two agree.
    font_ = QWidget::font();
    font_.setPointSizeF(13);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeLabel::setFont(const QFont& font)
{
    font_ = font;
    updateGeometry();
    update();
}

void BadgeLabel::setTextColor(const QColor& color)
{
    textColor_ = color;
    update();
}

void BadgeLabel::setBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

void BadgeLabel::setStringValue(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
}

void BadgeLabel::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    updateGeometry();
    update();
}

QSize BadgeLabel::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    // With an advance of 30 and radius 3 this gives 30 + 2 + 6 + 6 = 44; the insets in paintEvent
    // take 12 of it, leaving 2 to spare.
    const double width = metrics.horizontalAdvance(text_) + 2 + 6 + 2 * cornerRadius_;
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
}

void BadgeLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_, cornerRadius_);
    painter.fillPath(pill, background_);
    painter.setFont(font_);
    painter.setPen(textColor_);
    // Must stay in step with the width in sizeHint, or the text loses its room.
    const double inset = cornerRadius_ + horizontalOffset;
    painter.drawText(QRectF(rect()).adjusted(inset, 0, -inset, 0), Qt::AlignCenter, text_);
}

} // namespace krel
