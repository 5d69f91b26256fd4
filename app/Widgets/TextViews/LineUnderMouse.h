#pragma once

#include <QString>

namespace krel {

// The 1-based number of the line holding the character at `index` of `text`: one more than the
// line feeds before it (a CRLF ending counts once); an index at or past the end is on the last line.
int lineNumberAt(const QString& text, qsizetype index);

} // namespace krel
