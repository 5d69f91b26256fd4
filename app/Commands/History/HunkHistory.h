#pragma once

#include "GitValues/Sha.h"

#include <QString>

#include <optional>
#include <utility>

namespace krel {

class SheetHost;

// "History for Selected Lines": the history window of the lines selected in a diff or in a
// file's content.
namespace HunkHistory {

// The character positions that name the first and last selected line of a diff's text: the
// first and the last selected character. Nothing for an empty selection.
std::optional<std::pair<qsizetype, qsizetype>> selectedLineRange(const QString& text, qsizetype location,
                                                                 qsizetype length);
// The first and last line (1-based) of a selection in a file's content; a selection that
// ends with a line break stops at that line. Nothing for an empty selection.
std::optional<std::pair<int, int>> contentLineRange(const QString& text, qsizetype location, qsizetype length);
// Opens the history of lines first…last of the file as it is in `commit` (HEAD when none);
// nothing when the range is reversed.
void execute(SheetHost& host, const QString& path, int firstLine, int lastLine,
             const std::optional<Sha>& commit = std::nullopt);

} // namespace HunkHistory

} // namespace krel
