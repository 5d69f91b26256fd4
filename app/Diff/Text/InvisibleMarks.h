#pragma once

#include <QPalette>
#include <QPointF>
#include <QStringView>

class QPainter;
class QTextLayout;

// Marks for the invisible characters of one laid-out row, drawn beneath its text: "»" for a tab,
// "·" for a space or a no-break space, "¶" for the line feed that ends the row.
class InvisibleMarks {
public:
    static void draw(QPainter& painter, const QTextLayout& layout, QStringView rowText, bool endsWithLineFeed,
                     QPointF origin, const QPalette& palette);
};
