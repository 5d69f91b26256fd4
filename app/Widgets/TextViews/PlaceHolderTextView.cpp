#include "Widgets/TextViews/PlaceHolderTextView.h"

#include "Appearance/Theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace krel {

PlaceHolderTextView::PlaceHolderTextView(QWidget* parent)
    : ThemedTextView(parent)
{
    setAcceptRichText(false);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
}

void PlaceHolderTextView::paintEvent(QPaintEvent* event)
{
    ThemedTextView::paintEvent(event);
    if (placeholder.isEmpty() || !document()->isEmpty())
        return;
    QPainter painter(viewport());
    QFont font = this->font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Theme::shared().textViewPlaceholderColor.color(palette()));
    const QRect rect = viewport()->rect();
    painter.drawText(
        QRect(rect.left() + 5, rect.top() + 1, rect.width(), rect.height()), Qt::AlignLeft | Qt::AlignTop, placeholder);
}

void PlaceHolderTextView::focusInEvent(QFocusEvent* event)
{
    ThemedTextView::focusInEvent(event);
    emit becameFirstResponder();
    isFirstResponder_ = true;
}

void PlaceHolderTextView::focusOutEvent(QFocusEvent* event)
{
    ThemedTextView::focusOutEvent(event);
    emit resignedFirstResponder();
    isFirstResponder_ = false;
}

void PlaceHolderTextView::keyPressEvent(QKeyEvent* event)
{
    // Tab never inserts a tab: it moves on when there is a next widget, else does nothing.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        focusKeyView(true);
        return;
    }
    ThemedTextView::keyPressEvent(event);
}

void PlaceHolderTextView::focusKeyView(bool next)
{
    // The editor's own focusNextPrevChild() refuses while it is editable: its containers choose,
    // as for any other control.
    QWidget::focusNextPrevChild(next);
}

} // namespace krel
