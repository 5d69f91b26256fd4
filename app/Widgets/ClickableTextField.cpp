/*
 * A label reports mouse presses that land on its drawn text, not on the empty space around it.
 */
#include "Widgets/ClickableTextField.h"

#include <QMouseEvent>
#include <QStyle>

namespace krel {

ClickableTextField::ClickableTextField(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect ClickableTextField::textRect() const
{
    const QRect area = contentsRect();
    // Cut to the contents area, so a text too long for the label cannot stretch the rectangle
    // beyond it.
    const QSize size = fontMetrics().size(Qt::TextSingleLine, text()).boundedTo(area.size());
    return QStyle::alignedRect(layoutDirection(), alignment(), size, area);
}

void ClickableTextField::mousePressEvent(QMouseEvent* event)
{
    if (!text().isEmpty() && textRect().contains(event->position().toPoint()))
        emit textClicked();
    QLabel::mousePressEvent(event);
}

} // namespace krel
