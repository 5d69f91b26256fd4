#pragma once

#include <QPalette>
#include <QPointF>
#include <QStringView>

#include <vector>

class QPainter;
class QTextLayout;

namespace krel {

// Marks for the invisible characters of one laid-out row, drawn beneath its text: "»" for a tab,
// "·" for a space or a no-break space, "¶" for the line feed that ends the row.
class InvisibleMarks {
public:
    struct Mark {
        qsizetype column; // where the mark stands; the row's length for the line feed
        QChar mark;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    static std::vector<Mark> marks(QStringView rowText, bool endsWithLineFeed);
    static void draw(QPainter& painter, const QTextLayout& layout, QStringView rowText, bool endsWithLineFeed,
                     QPointF origin, const QPalette& palette);
};

} // namespace krel
