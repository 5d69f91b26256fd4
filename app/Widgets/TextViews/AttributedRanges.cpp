/*
 * Flattens several lists of ranges, each list with one format, into consecutive non-overlapping
 * ranges with merged formats. It sweeps from one range boundary to the next with a cursor per
 * list. Cursors only move forward, so each list must be sorted and free of overlaps.
 */
#include "Widgets/TextViews/AttributedRanges.h"

#include <limits>

namespace krel {

QList<QTextLayout::FormatRange> applyAttributes(const QList<AttributedRanges>& lists, int textLength)
{
    QList<QTextLayout::FormatRange> result;
    QList<qsizetype> cursor(lists.size(), 0);
    int p = 0;
    while (p < textLength) {
        int q = std::numeric_limits<int>::max();
        bool any = false;
        for (qsizetype l = 0; l < lists.size(); ++l) {
            const auto& ranges = lists[l].ranges;
            while (cursor[l] < ranges.size() && ranges[cursor[l]].first + ranges[cursor[l]].second <= p)
                ++cursor[l];
            if (cursor[l] == ranges.size())
                continue;
            any = true;
            const auto [start, length] = ranges[cursor[l]];
            // The step ends at the nearest start or end. With ranges (0, 5) and (3, 4), given as
            // start and length, the pieces are 0 to 3, 3 to 5 with both formats, and 5 to 7.
            q = std::min(q, start > p ? start : start + length);
        }
        if (!any)
            q = textLength;
        q = std::min(q, textLength);
        QTextCharFormat format;
        bool covered = false;
        for (qsizetype l = 0; l < lists.size(); ++l) {
            if (cursor[l] == lists[l].ranges.size())
                continue;
            const auto [start, length] = lists[l].ranges[cursor[l]];
            if (start <= p && start + length > p) {
                // Where lists set the same property, the later list wins.
                format.merge(lists[l].format);
                covered = true;
            }
        }
        if (covered)
            result.append({p, q - p, format});
        p = q;
    }
    return result;
}

} // namespace krel
