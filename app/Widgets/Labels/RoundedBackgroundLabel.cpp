/*
 * Fills an optional rounded rectangle behind a plain-text label, then leaves the text to QLabel.
 */
#include "Widgets/Labels/RoundedBackgroundLabel.h"

#include <QPainter>
#include <QPainterPath>

namespace krel {

RoundedBackgroundLabel::RoundedBackgroundLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(4, 0, 4, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RoundedBackgroundLabel::setBackgroundColor(std::optional<ThemeColor> color)
{
    backgroundColor_ = std::move(color);
    update();
}

void RoundedBackgroundLabel::paintEvent(QPaintEvent* event)
{
    // The painter ends with this block, before QLabel opens its own: a widget can have only one
    // active painter at a time, and the text must come on top.
    if (backgroundColor_) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(path, backgroundColor_->color(palette()));
    }
    QLabel::paintEvent(event);
}

} // namespace krel
