/*
 * Draws a one-line label whose text acts as a link. Mouse moves are tested against the rectangle
 * of the elided text, not the whole widget, and the result sets the hover state, which selects the
 * colour, underline and cursor. A left press on the text calls the delegate, and a press with any
 * button there turns the hover look off until the pointer has left the text.
 */
#include "Widgets/ReferenceTextField.h"

#include "Appearance/Theme.h"
#include "Widgets/ReferenceTextFieldDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
QFont sharedFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}
} // namespace

const ReferenceTextField::FontAttributes& ReferenceTextField::sharedNormalAttributes()
{
    // Built on first use and copied into each field, so a setter changes the look of that one
    // field.
    static const FontAttributes attributes { sharedFont(), Theme::shared().tableViewTextColor, false };
    return attributes;
}

const ReferenceTextField::FontAttributes& ReferenceTextField::sharedHoveredAttributes()
{
    static const FontAttributes attributes { sharedFont(), Theme::shared().hyperlinkTextColor, true };
    return attributes;
}

ReferenceTextField::ReferenceTextField(QWidget* parent)
    : QLabel(parent)
    , normalFontAttributes_(sharedNormalAttributes())
    , hoveredFontAttributes_(sharedHoveredAttributes())
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Without tracking, moves arrive just while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
    setFont(currentFont());
}

void ReferenceTextField::setNormalFontAttributes(FontAttributes attributes)
{
    normalFontAttributes_ = std::move(attributes);
    setFont(currentFont());
    update();
}

void ReferenceTextField::setHoveredFontAttributes(FontAttributes attributes)
{
    hoveredFontAttributes_ = std::move(attributes);
    setFont(currentFont());
    update();
}

QFont ReferenceTextField::currentFont() const
{
    // Both looks measure with the resting font, so the text rectangle does not move on hover.
    QFont font = normalFontAttributes_.font;
    font.setUnderline(currentAttributes().underline);
    return font;
}

QRect ReferenceTextField::textRect() const
{
    // Has to use the same font, elision and width as paintEvent, or the clickable area drifts from
    // the visible text. Centred text 80 wide in contents 200 wide starting at 0 gives x = 60.
    const QFontMetrics metrics(normalFontAttributes_.font);
    const QString shown = metrics.elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    return QStyle::alignedRect(
        layoutDirection(), alignment(), QSize(metrics.horizontalAdvance(shown), metrics.height()), contentsRect());
}

void ReferenceTextField::setHovered(bool hovered)
{
    // Called for each mouse move; returning early avoids a font change and repaint while nothing
    // changes.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFont(currentFont());
    update();
}

void ReferenceTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(currentFont());
    painter.setPen(currentAttributes().foregroundColor.color(palette()));
    const QString shown
        = QFontMetrics(normalFontAttributes_.font).elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
}

void ReferenceTextField::mouseMoveEvent(QMouseEvent* event)
{
    const bool overText = textRect().contains(event->position().toPoint());
    // Leaving the text ends the wait that a press began, so coming back shows the hover look
    // again.
    if (!overText)
        waitForExit_ = false;
    setHovered(overText && !waitForExit_);
    QLabel::mouseMoveEvent(event);
}

void ReferenceTextField::leaveEvent(QEvent* event)
{
    waitForExit_ = false;
    setHovered(false);
    QLabel::leaveEvent(event);
}

void ReferenceTextField::mousePressEvent(QMouseEvent* event)
{
    if (!textRect().contains(event->position().toPoint()))
        return; // the blank part of the field is no link
    // The delegate runs first, and the field must survive that call because its members are
    // written next.
    if (event->button() == Qt::LeftButton && referenceDelegate)
        referenceDelegate->referenceTextFieldClicked(this);
    waitForExit_ = true;
    setHovered(false);
}
