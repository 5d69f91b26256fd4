#include "Statistics/Overview/TreemapCellPainter.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/NamedColors.h"
#include "Appearance/Theme.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace krel {

namespace {

QFont sizedFont(double points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

QFont countFont() { return sizedFont(10.5); }

// The count's line as the font draws it, which grows with the screen's resolution.
double countLineHeight() { return QFontMetricsF(countFont()).height(); }

void drawTruncated(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(std::max(0.0, rect.width())));
    painter.drawText(rect, int(alignment), shown);
}

} // namespace

TreemapCellPainter::FileCell TreemapCellPainter::fileCell(double width, double height)
{
    if (height > 70) {
        const double side = width - 16 < 48 ? std::min(height - 16, width - 16) : std::min(height - 16, 48.0);
        const bool roomForText = width >= 50;
        // The count sits below the icon, and only inside the cell.
        return {int(side), roomForText, roomForText && height / 2 - side / 2 - 4 - countLineHeight() > 0};
    }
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
    frame.addRoundedRect(rect.adjusted(2, 2, -2, -2), 3, 3);
    painter.fillPath(frame, QColor(170, 170, 170, int(0.08 * 255)));
    QColor border = NamedColors::color(QStringLiteral("ControlBorderColor"), dark).value_or(palette.color(QPalette::Mid));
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
        const QRectF titleRect(header.x() + 20, header.y() + 2, header.width() - 24, 16);
        painter.setFont(sizedFont(12));
        const QString count = QString::number(item.sizeValue);
        // In a narrow cell the count gives way first; it never moves left over the icon.
        const double countWidth = std::min(QFontMetricsF(countFont()).horizontalAdvance(count) + 2,
                                           std::max(0.0, titleRect.width()));
        const double titleWidth = std::clamp(QFontMetricsF(sizedFont(12)).horizontalAdvance(item.title + u' '), 0.0,
                                             std::max(0.0, titleRect.width() - countWidth - 2));
        drawTruncated(painter, QRectF(titleRect.x(), titleRect.y(), titleWidth, titleRect.height()), item.title + u' ',
                      sizedFont(12), text);
        drawTruncated(painter, QRectF(titleRect.x() + titleWidth, titleRect.y(), countWidth, titleRect.height()), count,
                      countFont(), secondary);
        painter.restore();
        return;
    }
    const FileCell cell = fileCell(rect.width(), rect.height());
    const QIcon icon = FileTypeIconService::shared().icon(QFileInfo(item.title).suffix());
    const QRectF iconRect(rect.center().x() - cell.iconSide / 2.0, rect.center().y() - cell.iconSide / 2.0,
                          cell.iconSide, cell.iconSide);
    if (cell.iconSide > 0)
        icon.paint(&painter, iconRect.toRect());
    if (cell.title)
        drawTruncated(painter, QRectF(header.x() + 6, header.y() + 3, header.width() - 8, 16), item.title,
                      sizedFont(11), text);
    if (cell.count)
        drawTruncated(painter, QRectF(rect.x() + 2, iconRect.bottom() + 4, rect.width() - 4, countLineHeight()),
                      QString::number(item.sizeValue), countFont(), secondary, Qt::AlignCenter);
    painter.restore();
}

} // namespace krel
