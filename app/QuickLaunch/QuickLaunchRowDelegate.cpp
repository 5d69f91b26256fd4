/*
 * Paints one palette row from the model's roles and reports its height. paint first settles
 * whether the row is a header; otherwise it lays out icon, title and secondary text from left to
 * right, each text starting where the one before it ended. For both texts, highlighted works out
 * the matched characters, fitted cuts the text to the room left, and drawHighlighted turns the
 * surviving indexes into bold ranges.
 */
#include "QuickLaunch/QuickLaunchRowDelegate.h"

#include "QuickLaunch/Providers/FuzzyMatcher.h"
#include "QuickLaunch/QuickLaunchListModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace krel {

namespace {

// Draws `text` from `x` on the row's middle line, the given characters bold; returns where it ended.
qreal drawHighlighted(QPainter* painter, const QRect& rect, qreal x, const QString& whole, const QFont& font,
                      const std::vector<int>& wholeBold, const QColor& color)
{
    // The room shrinks as x moves right and can become negative after a long title; fitted raises
    // it to zero before cutting.
    const auto [text, bold] = QuickLaunchRowDelegate::fitted(whole, font, wholeBold, rect.right() - x);
    QFont boldFont = font;
    boldFont.setBold(true);
    QList<QTextLayout::FormatRange> formats;
    for (const int index : bold) {
        QTextLayout::FormatRange range;
        range.start = index;
        // Lengths count UTF-16 units, so a character stored as a surrogate pair needs two, or only
        // half of it would be bold.
        range.length = text[index].isHighSurrogate() ? 2 : 1;
        range.format.setFont(boldFont);
        formats.append(range);
    }
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    layout.beginLayout();
    // A single line is laid out, so wrapped text would be lost; fitted has already cut the text to
    // this width.
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.right() - x);
    layout.endLayout();
    painter->setPen(color);
    const qreal y = rect.top() + (rect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(x, y));
    return x + line.naturalTextWidth();
}

} // namespace

std::pair<QString, std::vector<int>> QuickLaunchRowDelegate::fitted(const QString& text, const QFont& font,
                                                                   const std::vector<int>& bold, qreal width)
{
    QFont boldFont = font;
    boldFont.setBold(true);
    // Measured bold where any character is: the shown text then never runs past the row.
    const QFontMetricsF metrics(bold.empty() ? font : boldFont);
    if (metrics.horizontalAdvance(text) <= width)
        return {text, bold};
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, width));
    std::vector<int> kept;
    // The last character is the ellipsis and is never bold. If ten characters are cut to five,
    // indexes 0 to 3 stay and 4 onwards go; an empty result keeps none.
    for (const int index : bold)
        if (index < shown.size() - 1)
            kept.push_back(index);
    return {shown, kept};
}

std::vector<int> QuickLaunchRowDelegate::highlighted(const QString& query, const QString& text)
{
    // Scoring runs only after hasMatch agrees, so an entry whose title matched can still have
    // plain secondary text.
    if (query.isEmpty() || text.isEmpty() || !FuzzyMatcher::hasMatch(query, text))
        return {};
    const FuzzyMatcher::Score score = FuzzyMatcher::score(query, text);
    return FuzzyMatcher::characterIndexes(text, score.positions);
}

void QuickLaunchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    painter->save();
    const QString title = index.data(Qt::DisplayRole).toString();
    QFont font = option.font;
    if (index.data(QuickLaunchListModel::headerRole).toBool()) {
        font.setPointSizeF(11);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(option.rect.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.highlight());
    const QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // The space is reserved even without an icon, so titles line up: with the row's left at 0 the
    // icon covers 8 to 23 and the title starts at 31.
    const QRect iconRect(option.rect.left() + 8, option.rect.center().y() - 8, 16, 16);
    if (!icon.isNull())
        icon.paint(painter, iconRect, Qt::AlignCenter);
    const QString query = index.data(QuickLaunchListModel::queryRole).toString();
    font.setPointSizeF(13);
    qreal x = drawHighlighted(painter, option.rect, iconRect.right() + 8, title, font, highlighted(query, title), text);
    const QString secondary = index.data(QuickLaunchListModel::secondaryTextRole).toString();
    if (!secondary.isEmpty()) {
        font.setPointSizeF(12);
        // On a selected row grey could vanish into the highlight, so the secondary text takes the
        // title's colour.
        const QColor grey = selected ? text : option.palette.color(QPalette::PlaceholderText);
        drawHighlighted(painter, option.rect, x + 8, secondary, font, highlighted(query, secondary), grey);
    }
    painter->restore();
}

QSize QuickLaunchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool header = index.data(QuickLaunchListModel::headerRole).toBool();
    return {option.rect.width(), header ? headerHeight : rowHeight};
}

} // namespace krel
