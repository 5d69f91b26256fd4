#pragma once

#include <QString>

#include <optional>
#include <utility>

class QTextEdit;

namespace krel {

// Where a text view is scrolled to: the character at the top-left corner of the visible area and
// how far the visible top lies below that character's top.
struct ScrollAnchor {
    int characterIndex = 0;
    int distance = 0;
};

// Wraps at the view's width, or at 2000 pixels with a horizontal scroller; keeps the text that
// was in view.
void setWordWrap(QTextEdit* view, bool wrap);
// The plain text of [start, start + length): no formatting, line breaks as "\n".
QString textWithoutFormatting(const QTextEdit* view, int start, int length);
// The characters shown in the visible area: (start, length).
std::pair<int, int> visibleCharacterRange(const QTextEdit* view);
ScrollAnchor visibleScrollAnchor(const QTextEdit* view);
void restoreScrollAnchor(QTextEdit* view, const ScrollAnchor& anchor);
// Editable in the text colour, or read-only in the placeholder colour.
void enableEditing(QTextEdit* view);
void disableEditing(QTextEdit* view);

} // namespace krel
