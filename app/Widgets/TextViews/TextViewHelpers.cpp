/*
 * Helpers that read or change a QTextEdit from outside. Switching the wrap mode moves the text
 * under the viewport, so the visible place is saved as a character plus a pixel offset before the
 * change and scrolled back to afterwards. The rest turns positions into plain text or a visible
 * range, and switches between editing and read-only together with the text colour.
 */
#include "Widgets/TextViews/TextViewHelpers.h"

#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"

#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace krel {

void setWordWrap(QTextEdit* view, bool wrap)
{
    const ScrollAnchor anchor = visibleScrollAnchor(view);
    if (wrap) {
        view->setLineWrapMode(QTextEdit::WidgetWidth);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        view->setLineWrapMode(QTextEdit::FixedPixelWidth);
        view->setLineWrapColumnOrWidth(2000);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    restoreScrollAnchor(view, anchor);
}

QString textWithoutFormatting(const QTextEdit* view, int start, int length)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText();
}

std::pair<int, int> visibleCharacterRange(const QTextEdit* view)
{
    const QRect visible = view->viewport()->rect();
    const int start = view->cursorForPosition(visible.topLeft()).position();
    const int end = view->cursorForPosition(visible.bottomRight()).position();
    return { start, std::max(0, end - start) };
}

ScrollAnchor visibleScrollAnchor(const QTextEdit* view)
{
    const QTextCursor cursor = view->cursorForPosition(QPoint(0, 0));
    // The rectangle is in viewport coordinates, so a line cut by the top edge has a negative top:
    // -5 gives a distance of 5.
    return { cursor.position(), -view->cursorRect(cursor).top() };
}

void restoreScrollAnchor(QTextEdit* view, const ScrollAnchor& anchor)
{
    QTextCursor cursor(view->document());
    // The text may have become shorter since the anchor was taken. The count includes the final
    // paragraph separator, so the last valid position is one less.
    cursor.setPosition(std::min(anchor.characterIndex, view->document()->characterCount() - 1));
    // The new layout is made on demand: ask for the place after it.
    QScrollBar* bar = view->verticalScrollBar();
    // With the bar at 100, the character now at 40 and a distance of 5, the bar goes to 145, which
    // puts the character at -5 again.
    bar->setValue(bar->value() + view->cursorRect(cursor).top() + anchor.distance);
}

void enableEditing(QTextEdit* view)
{
    view->setReadOnly(false);
    view->setTextInteractionFlags(Qt::TextEditorInteraction);
    setThemeColor(view, QPalette::Text, Theme::shared().textViewTextColor);
    view->setTextColor(view->palette().color(QPalette::Text));
}

void disableEditing(QTextEdit* view)
{
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    setThemeColor(view, QPalette::Text, Theme::shared().textViewPlaceholderColor);
}

} // namespace krel
