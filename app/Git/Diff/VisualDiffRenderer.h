#pragma once

#include "Git/Diff/VisualDiff.h"

#include <QString>

#include <utility>
#include <vector>

namespace krel {

// How a stretch of a rendered diff text looks; a changed row's changed characters are a
// stretch of their own.
enum class DiffStyle : uint8_t {
    serviceLine,
    removedLine,
    addedLine,
    alignmentLine,
    removedRange, // changed characters of a deleted row
    addedRange,   // changed characters of an added row
};

struct DiffStyleSpan {
    IndexRange range;
    DiffStyle style;
};

// A diff rendered as the text a diff view shows, with its index and the stretches that carry
// a style (sorted, not overlapping; context rows carry none).
struct RenderedDiffText {
    QString text;
    VisualDiff visualDiff;
    std::vector<DiffStyleSpan> spans;
};

// Turns one parsed diff into the unified text, or into the old and the new side padded with
// alignment rows so that corresponding rows stand level. Pure; any thread may call it.
class VisualDiffRenderer {
public:
    static RenderedDiffText unified(const DiffPtr& diff, bool entireFile, VisualDiff::Location location);
    static std::pair<RenderedDiffText, RenderedDiffText> sideBySide(const DiffPtr& diff, bool entireFile,
                                                                    VisualDiff::Location location);
};

} // namespace krel
