#pragma once

#include "Git/Diff/VisualDiff.h"

#include <QString>

#include <optional>

namespace krel {

// A scroll position kept by source line rather than by pixel: the old and new line of the row at
// the top and how far that row is scrolled out of sight, so that it survives re-rendering.
struct DiffScrollPosition {
    std::optional<qint64> src;
    std::optional<qint64> dst;
    double offsetY = 0;

    friend bool operator==(const DiffScrollPosition&, const DiffScrollPosition&) = default;

    // The source lines of the row holding a character of the rendered text; none for the file
    // header, alignment and no-newline rows and text outside every hunk.
    static std::optional<DiffScrollPosition> at(const krel::VisualDiff& visualDiff, qsizetype character, double offsetY);
    // The lines of the caret's row by the side a step of staging leaves as it was: the work
    // tree's for unstaged changes, HEAD's for staged ones.
    static std::optional<DiffScrollPosition> caretLine(const krel::VisualDiff& visualDiff, qsizetype character);
    // The first character of the row to show at the top for a position.
    static std::optional<qsizetype> characterIndex(const krel::VisualDiff& visualDiff, const DiffScrollPosition& position);
    // Where a caret kept by its line goes: that line or the nearest after it, else (it was past
    // the last hunk left) the last line of the diff.
    static std::optional<qsizetype> caretCharacter(const krel::VisualDiff& visualDiff, const DiffScrollPosition& position);
    // Where a diff opens when nothing is remembered: its first hunk, or its first change when
    // the whole file is shown.
    static std::optional<qsizetype> initialScrollCharacter(const krel::VisualDiff& visualDiff);
    // Under which key positions of a rendered diff are kept: per place and path; none without a path.
    static std::optional<QString> cacheKey(const krel::VisualDiff& visualDiff);
    // The first character of the next (or previous) block of changes from the top character.
    static std::optional<qsizetype> changeTarget(const krel::VisualDiff& visualDiff, qsizetype topCharacter, bool forward);
};

} // namespace krel
