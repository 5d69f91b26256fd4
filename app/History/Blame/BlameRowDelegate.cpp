/*
 * Computes where the parts of a blame row lie and paints them from the model's item. The geometry
 * is a static function of the row's rectangle, the line height and the font metrics, so the view's
 * hit tests get the same rectangles as the painting as long as they pass the same three values.
 * Rows without a known revision get a single line of text instead of the parts.
 */
#include "History/Blame/BlameRowDelegate.h"

#include "Appearance/Theme.h"
#include "Avatars/AuthorAvatars.h"
#include "Git/Text/DateText.h"
#include "History/Blame/BlameTableModel.h"
#include "History/Common/HistoryTexts.h"

#include <QPainter>

namespace krel {

// Avatar, link and date have set widths counted from the left, the button sits at the right edge
// and the message takes what remains. For a row from 0 to 359 with 15 pixel lines the avatar
// covers 4 to 16, the link starts at 21 and the button at 342.
BlameRowDelegate::Parts BlameRowDelegate::parts(const QRect& row, int lineHeight, const QFontMetrics& metrics)
{
    // A row may span many lines; the parts stay within its first one.
    const int height = std::min(row.height(), lineHeight);
    const int top = row.top();
    Parts parts;
    parts.avatar = QRect(row.left() + 4, top + 1, height - 2, height - 2);
    parts.link = QRect(parts.avatar.right() + 5, top, metrics.horizontalAdvance(QStringLiteral("000000")) + 2, height);
    parts.date = QRect(parts.link.right() + 6, top, metrics.horizontalAdvance(QStringLiteral("00 Mmm 0000")) + 4, height);
    parts.button = QRect(row.right() - height - 2, top, height, height);
    // In a narrow row the button may come to lie left of the date's end, so the width is held at
    // zero or more.
    parts.message = QRect(parts.date.right() + 6, top, std::max(0, parts.button.left() - parts.date.right() - 10), height);
    return parts;
}

BlameRowDelegate::BlameRowDelegate(const BlameTableModel& model, AuthorAvatars& avatars, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatars_(avatars)
{
}

// Also used by the view to measure for hits; another font there would shift the link and date away
// from what is painted.
QFont BlameRowDelegate::linkFont()
{
    QFont font;
    font.setPointSizeF(11.5 * 0.75);
    return font;
}

void BlameRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const BlameItem* item = model_.item(index.row());
    if (!item)
        return;
    painter->save();
    const QPalette& palette = option.palette;
    const QColor separator = Theme::shared().separatorColor.color(palette);
    painter->setPen(separator);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const QFont font = linkFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const Parts at = parts(option.rect, lineHeight_, metrics);
    const QColor secondary = Theme::shared().secondaryLabelColor.color(palette);
    // These items carry no revision, so they must be finished before the header is read below.
    if (item->state != BlameItem::State::known) {
        painter->setPen(Theme::shared().tertiaryLabelColor.color(palette));
        const QRect line(option.rect.left() + 4, at.link.top(), option.rect.width() - 8, at.link.height());
        painter->drawText(line, Qt::AlignVCenter | Qt::AlignLeft,
                          item->state == BlameItem::State::pending ? QObject::tr("Blaming…") : QObject::tr("Unknown"));
        painter->restore();
        return;
    }
    const RevisionHeader& header = item->revision->header();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(at.avatar, avatars_.image(header.author));
    painter->setPen(secondary);
    painter->drawText(at.link, Qt::AlignVCenter | Qt::AlignLeft, blameShortId(item->revision->sha()));
    // Converted first, so the day shown is the one in the reader's time zone.
    painter->drawText(at.date, Qt::AlignVCenter | Qt::AlignLeft, mediumDate(header.authorDate.toLocalTime().date()));
    painter->setPen(Theme::shared().labelColor.color(palette));
    painter->drawText(at.message, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(subjectOf(header.message), Qt::ElideRight, at.message.width()));
    painter->setPen(secondary);
    painter->drawText(at.button, Qt::AlignCenter, QStringLiteral("↗"));
    painter->restore();
}

} // namespace krel
