#include "Widgets/ReferenceTextField.h"

#include "Widgets/ReferenceTextFieldDelegate.h"

#include <QMouseEvent>
#include <QPainter>

ReferenceTextField::ReferenceTextField(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

void ReferenceTextField::setNormalFontAttributes(FontAttributes attributes)
{
    normalFontAttributes_ = std::move(attributes);
    render();
}

void ReferenceTextField::setHoveredFontAttributes(FontAttributes attributes)
{
    hoveredFontAttributes_ = std::move(attributes);
    render();
}

void ReferenceTextField::render()
{
    QFont font = currentAttributes().font;
    font.setUnderline(currentAttributes().underline);
    setFont(font);
    update();
}

void ReferenceTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(currentAttributes().foregroundColor.color(palette()));
    painter.drawText(contentsRect(), int(alignment()), text());
}

void ReferenceTextField::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    render();
    QLabel::enterEvent(event);
}

void ReferenceTextField::leaveEvent(QEvent* event)
{
    hovered_ = false;
    render();
    QLabel::leaveEvent(event);
}

void ReferenceTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && referenceDelegate)
        referenceDelegate->referenceTextFieldClicked(this);
    else
        QLabel::mousePressEvent(event);
}
