#pragma once

#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

namespace krel {

// A list of ranges of a text (sorted by start, not overlapping) with the format to give them.
struct AttributedRanges {
    QList<std::pair<int, int>> ranges; // (start, length) in UTF-16 units
    QTextCharFormat format;
};

// Paints one or two lists of ranges over a text: the text is cut at every range boundary and
// each piece gets the formats of the lists that cover it, later lists winning on equal properties.
QList<QTextLayout::FormatRange> applyAttributes(const QList<AttributedRanges>& lists, int textLength);

} // namespace krel
