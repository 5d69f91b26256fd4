/*
 * Draws a label's text cut to the field's width and emits a signal for a press inside the
 * rectangle that text takes. Hit testing and painting both start from the contents rectangle and
 * the alignment, so they have to change together.
 */
#include "Widgets/TextFields/ClickableTextField.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace krel {

ClickableTextField::ClickableTextField(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect ClickableTextField::textRect() const
{
    const QRect area = contentsRect();
    // Bounded by the field, because a text that is too long is drawn cut.
    const QSize size = fontMetrics().size(Qt::TextSingleLine, text()).boundedTo(area.size());
    return QStyle::alignedRect(layoutDirection(), alignment(), size, area);
}

void ClickableTextField::mousePressEvent(QMouseEvent* event)
{
    // An empty text has nothing to click.
    if (!text().isEmpty() && textRect().contains(event->position().toPoint()))
        emit textClicked();
    QLabel::mousePressEvent(event);
}

void ClickableTextField::paintEvent(QPaintEvent*)
{
    // A text too long for the field keeps its start, where a name is told apart.
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace krel
