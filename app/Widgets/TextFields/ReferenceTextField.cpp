/*
 * Shows one line of text that behaves as a link over the text alone. Mouse moves are tested
 * against textRect() and drive setHovered(), which switches cursor, font and colour; mouse,
 * keyboard and assistive tools all end in activate(), which emits the click. A press also holds
 * back the hover look until the mouse has left the text.
 */
#include "Widgets/TextFields/ReferenceTextField.h"

#include "Appearance/Theme.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace krel {

namespace {
QFont sharedFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

// Assistive tools see the field as the button it is, and can press it.
class AccessibleReferenceTextField : public QAccessibleWidget {
public:
    explicit AccessibleReferenceTextField(ReferenceTextField* field) : QAccessibleWidget(field, QAccessible::Button) { }

    QString text(QAccessible::Text kind) const override
    {
        // The name is the full text, even where the field draws it cut.
        if (kind == QAccessible::Name)
            return static_cast<ReferenceTextField*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Goes through activate(), so a press from an assistive tool has the same effect as a
        // click.
        if (name == pressAction())
            static_cast<ReferenceTextField*>(widget())->activate();
    }
};

QAccessibleInterface* accessibleReferenceTextField(const QString& className, QObject* object)
{
    // The name includes the namespace, which tells this class from the one of the same name
    // outside it. Null means that this factory does not handle the object.
    if (className == QLatin1String("krel::ReferenceTextField"))
        return new AccessibleReferenceTextField(static_cast<ReferenceTextField*>(object));
    return nullptr;
}
} // namespace

const ReferenceTextField::FontAttributes& ReferenceTextField::sharedNormalAttributes()
{
    // Built at the first call and then shared; each field copies it, so changing one field's
    // attributes leaves the others alone.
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
    // The static makes the factory install once, when the first field is created; the comma
    // expression only supplies a value to store.
    static const bool accessible = (accessibility::installFactoryBeneathRoles(accessibleReferenceTextField), true);
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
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
    // Only the underline follows the hover state; the font of the hovered attributes is not used
    // for drawing.
    font.setUnderline(currentAttributes().underline);
    return font;
}

QRect ReferenceTextField::textRect() const
{
    const QFontMetrics metrics(normalFontAttributes_.font);
    // Must cut the text just as paintEvent() does, or clicks and the focus frame would miss what
    // is drawn. For a left-aligned text 40 wide in contents 100 wide starting at 0, x = 70 is
    // blank.
    const QString shown = metrics.elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    return QStyle::alignedRect(
        layoutDirection(), alignment(), QSize(metrics.horizontalAdvance(shown), metrics.height()), contentsRect());
}

void ReferenceTextField::setHovered(bool hovered)
{
    // Mouse moves call this constantly; without a change there is no cursor, font or repaint work.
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
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Two pixels wider on each side, so the frame does not touch the letters.
        focus.rect = textRect().adjusted(-2, 0, 2, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ReferenceTextField::mouseMoveEvent(QMouseEvent* event)
{
    const bool overText = textRect().contains(event->position().toPoint());
    // Leaving the text, even while still inside the field, ends the wait, so the next move onto
    // the text shows the link look again.
    if (!overText)
        waitForExit_ = false;
    setHovered(overText && !waitForExit_);
    QLabel::mouseMoveEvent(event);
}

void ReferenceTextField::leaveEvent(QEvent* event)
{
    // A mouse that leaves the widget straight from the text sends no move over the blank part, so
    // the wait ends here too.
    waitForExit_ = false;
    setHovered(false);
    QLabel::leaveEvent(event);
}

void ReferenceTextField::activate()
{
    emit clicked();
}

void ReferenceTextField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        activate();
        // Returning without the base class keeps the handled key from going further.
        return;
    }
    QLabel::keyPressEvent(event);
}

void ReferenceTextField::mousePressEvent(QMouseEvent* event)
{
    if (!textRect().contains(event->position().toPoint()))
        return; // the blank part of the field is no link
    if (event->button() == Qt::LeftButton)
        activate();
    // A press with any button drops the link look, though only the left one activates. Without the
    // flag the next small move over the text would bring the look straight back.
    waitForExit_ = true;
    setHovered(false);
}

} // namespace krel
