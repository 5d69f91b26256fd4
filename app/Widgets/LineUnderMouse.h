#pragma once

#include <QString>

#include <optional>

class QPlainTextEdit;

namespace krel {

// The 1-based number of the line holding the character at `index` of `text`: one more than the
// line feeds before it (a CRLF ending counts once); an index at or past the end is on the last line.
int lineNumberAt(const QString& text, qsizetype index);

// The line under the mouse pointer in a text view; nothing when the view holds no text.
std::optional<int> lineNumberUnderMouse(const QPlainTextEdit* view);

} // namespace krel
