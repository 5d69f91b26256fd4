/*
 * Paints one treemap cell inside its own rectangle: a rounded frame, then a header line for a
 * folder, or a centred icon with optional title and count for a file. folderTitle and fileCell
 * only work out places and what fits, and draw paints from their results. The children of a folder
 * are not painted here, only the folder's frame and header.
 */
#include "Statistics/Overview/TreemapCellPainter.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/NamedColors.h"
#include "Appearance/Theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace krel {

namespace {

QFont sizedFont(double points)
{
    // Starts from the application's default font; the fractional setter is needed for sizes such
    // as 10.5.
    QFont font;
    font.setPointSizeF(points);
    return font;
}

// Measuring and drawing the count both take the font from here, so the space reserved matches the
// text drawn.
QFont countFont() { return sizedFont(10.5); }

// The count's line as the font draws it, which grows with the screen's resolution.
double countLineHeight() { return QFontMetricsF(countFont()).height(); }

QFont titleFont() { return sizedFont(12); }

// Measured where it is drawn: a device of another resolution draws the same font wider.
QString truncated(const QPaintDevice* device, const QString& text, const QFont& font, double width)
{
    // Callers subtract margins from the width, so a negative one is raised to zero.
    return QFontMetricsF(font, device).elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

void drawTruncated(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, int(alignment), truncated(painter.device(), text, font, rect.width()));
}

} // namespace

TreemapCellPainter::FolderTitle TreemapCellPainter::folderTitle(const QPaintDevice* device, const QString& title,
                                                                quint64 count, const QRectF& header)
{
    // Starts behind the folder icon, which ends 18 from the left, and stops 4 before the right
    // edge: a header 200 wide gives a line of 176.
    const QRectF line(header.x() + 20, header.y() + 2, std::max(0.0, header.width() - 24), 16);
    const QFontMetricsF titleMetrics(titleFont(), device);
    const QString countText = QString::number(count);
    // In a narrow cell the count gives way first (a cut number says nothing), then the name is cut;
    // neither moves left over the icon.
    const double space = titleMetrics.horizontalAdvance(u' ');
    // Rounded up, so that a title which fits is not cut for a fraction of a pixel.
    const double titleWidth = std::min(std::ceil(titleMetrics.horizontalAdvance(title)), line.width());
    const double countNeeded = std::ceil(QFontMetricsF(countFont(), device).horizontalAdvance(countText)) + 2;
    // On a line of 176 with a space of 4 and a count needing 30, a title of 120 leaves room (154),
    // while one of 150 does not (184), and the count is dropped.
    const bool countFits = titleWidth + space + countNeeded <= line.width();
    FolderTitle layout;
    layout.titleRect = QRectF(line.x(), line.y(), titleWidth, line.height());
    layout.title = truncated(device, title, titleFont(), titleWidth);
    layout.countRect = QRectF(line.x() + titleWidth + space, line.y(), countFits ? countNeeded : 0, line.height());
    layout.count = countFits ? countText : QString();
    return layout;
}

TreemapCellPainter::FileCell TreemapCellPainter::fileCell(double width, double height)
{
    // Tall cells may carry text. At 100 by 100 the icon is 48 and the title shows; the count needs
    // a line lower than the 22 left under the icon and its gap of 4. Below a width of 64 the icon
    // shrinks to the width less 16, and below 50 the text goes.
    if (height > 70) {
        const double side = width - 16 < 48 ? std::min(height - 16, width - 16) : std::min(height - 16, 48.0);
        const bool roomForText = width >= 50;
        // The count sits below the icon, and only inside the cell.
        return {int(side), roomForText, roomForText && height / 2 - side / 2 - 4 - countLineHeight() > 0};
    }
    // Low cells show only the icon: 44 at 100 by 60, and 36 at 40 by 60.
    const double side = width < 48 ? std::min(height, width) - 4 : std::min(height, 48.0) - 4;
    return {int(side), false, false};
}

void TreemapCellPainter::draw(QPainter& painter, const QPalette& palette, const CommitsCountTree::Item& item,
                              const QRectF& rect, bool hovered, bool selected)
{
    const bool dark = Theme::isDark(palette);
    // Nothing of a cell is drawn over its neighbours.
    painter.save();
    painter.setClipRect(rect);
    QPainterPath frame;
    // The inset of 2 keeps the frame within the clip: the selected border is 2 wide and reaches 1
    // beyond its path.
    frame.addRoundedRect(rect.adjusted(2, 2, -2, -2), 3, 3);
    painter.fillPath(frame, QColor(170, 170, 170, int(0.08 * 255)));
    QColor border = NamedColors::color(QStringLiteral("ControlBorderColor"), dark).value_or(palette.color(QPalette::Mid));
    // Selection wins over hovering when a cell is both.
    if (selected)
        border = palette.color(QPalette::Highlight);
    else if (hovered)
        border = QColor(142, 142, 147);
    painter.setPen(QPen(border, selected ? 2 : 1));
    painter.drawPath(frame);

    const QRectF header(rect.x(), rect.y(), rect.width(), 20);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor secondary = palette.color(QPalette::PlaceholderText);
    if (item.children) {
        Theme::image(QStringLiteral("NSFolder")).paint(&painter, QRect(int(header.x() + 6), int(header.y() + 4), 12, 12));
        // The strings come back already cut, so they are drawn as they are, in the same fonts they
        // were measured with.
        const FolderTitle line = folderTitle(painter.device(), item.title, item.sizeValue, header);
        painter.setFont(titleFont());
        painter.setPen(text);
        painter.drawText(line.titleRect, int(Qt::AlignLeft | Qt::AlignVCenter), line.title);
        painter.setFont(countFont());
        painter.setPen(secondary);
        painter.drawText(line.countRect, int(Qt::AlignLeft | Qt::AlignVCenter), line.count);
        // This early return needs its own restore to balance the save above.
        painter.restore();
        return;
    }
    const FileCell cell = fileCell(rect.width(), rect.height());
    const QIcon icon = FileTypeIconService::shared().icon(QFileInfo(item.title).suffix());
    const QRectF iconRect(rect.center().x() - cell.iconSide / 2.0, rect.center().y() - cell.iconSide / 2.0,
                          cell.iconSide, cell.iconSide);
    // fileCell subtracts its margins without a lower limit, so a tiny cell can give a side of zero
    // or less.
    if (cell.iconSide > 0)
        icon.paint(&painter, iconRect.toRect());
    if (cell.title)
        drawTruncated(painter, QRectF(header.x() + 6, header.y() + 3, header.width() - 8, 16), item.title,
                      sizedFont(11), text);
    // The gap of 4 under the icon is the one fileCell counted when it decided that the line fits;
    // the two must change together.
    if (cell.count)
        drawTruncated(painter, QRectF(rect.x() + 2, iconRect.bottom() + 4, rect.width() - 4, countLineHeight()),
                      QString::number(item.sizeValue), countFont(), secondary, Qt::AlignCenter);
    painter.restore();
}

} // namespace krel
