/*
 * Draws a vertical guide at a chosen column over the description text and rewraps the text to that
 * column from the context menu. The setters and focus changes only ask for a repaint; pageGuideX
 * decides at each paint whether and where the line appears.
 */
#include "CommitView/Message/CommitDescriptionTextView.h"

#include "Appearance/Theme.h"
#include "platform/StringHelper.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>

namespace krel {

CommitDescriptionTextView::CommitDescriptionTextView(QWidget* parent)
    : PlaceHolderTextView(parent)
{
    // The guide may depend on focus, so gaining or losing it repaints the viewport; otherwise an
    // old line could stay or a new one be missing.
    connect(this, &PlaceHolderTextView::becameFirstResponder, viewport(), qOverload<>(&QWidget::update));
    connect(this, &PlaceHolderTextView::resignedFirstResponder, viewport(), qOverload<>(&QWidget::update));
}

void CommitDescriptionTextView::setPageGuideLinePosition(int column)
{
    pageGuideLinePosition_ = column;
    viewport()->update();
}

void CommitDescriptionTextView::setShowWhenFirstResponderOnly(bool only)
{
    showWhenFirstResponderOnly_ = only;
    viewport()->update();
}

std::optional<qreal> CommitDescriptionTextView::pageGuideX() const
{
    if (pageGuideLinePosition_ < 1 || (showWhenFirstResponderOnly_ && !hasFocus()))
        return std::nullopt;
    // With spaces 8 wide, a margin of 4 and column 72 the line stands at 580; scrolled right by
    // 100, it moves to 480 along with the text.
    return QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * pageGuideLinePosition_ +
        document()->documentMargin() - horizontalScrollBar()->value();
}

void CommitDescriptionTextView::paintEvent(QPaintEvent* event)
{
    // The text is painted first, so the line lies on top of it.
    PlaceHolderTextView::paintEvent(event);
    const std::optional<qreal> x = pageGuideX();
    if (!x)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(Theme::shared().separatorColor.color(palette()), 1.0));
    painter.drawLine(QPointF(*x, 0), QPointF(*x, viewport()->height()));
}

void CommitDescriptionTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backtab) {
        focusKeyView(false);
        return;
    }
    // The signal goes out before the base class deletes anything, so a directly connected slot
    // still sees the old text.
    if (event->key() == Qt::Key_Backspace)
        emit backspacePressed();
    PlaceHolderTextView::keyPressEvent(event);
}

void CommitDescriptionTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    if (!menu)
        return;
    auto* wrap = new QAction(tr("Wrap Paragraph at Ruler"), menu);
    wrap->setEnabled(!isReadOnly());
    connect(wrap, &QAction::triggered, this, &CommitDescriptionTextView::wrapParagraphAtRuler);
    // In an empty menu this is null, and inserting before null appends.
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, wrap);
    menu->insertSeparator(first);
    // The menu is the caller's to delete, and popup returns at once, so it deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CommitDescriptionTextView::wrapParagraphAtRuler()
{
    // Without a guide, at column 0 for instance, the width is 80.
    const int width = pageGuideLinePosition_ >= 1 ? pageGuideLinePosition_ : 80;
    const QString wrapped = krel::StringHelper::rewrapText(toPlainText(), width);
    // Replacing the whole text through a cursor keeps the undo history, which setPlainText would
    // clear.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(wrapped);
}

} // namespace krel
