#pragma once

#include "Git/Statistics/CommitsCountTree.h"

#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class QPalette;

namespace krel {

// How the overview's treemap draws one cell: a folder with its title and count in a header
// line, a file with a centred file-type icon and, when there is room, its name and count.
class TreemapCellPainter {
public:
    struct FileCell {
        int iconSide = 0;
        bool title = false;
        bool count = false;
    };
    // What a file cell of that size shows.
    static FileCell fileCell(double width, double height);

    // A folder's header line: its title, cut only where it does not fit, then its count.
    struct FolderTitle {
        QString title;
        QRectF titleRect;
        QString count;
        QRectF countRect;
    };
    // Measured on `device`, whose resolution sets the texts' widths.
    static FolderTitle folderTitle(const QPaintDevice* device, const QString& title, quint64 count, const QRectF& header);

    static void draw(QPainter& painter, const QPalette& palette, const krel::CommitsCountTree::Item& item, const QRectF& rect,
                     bool hovered, bool selected);
};

} // namespace krel
