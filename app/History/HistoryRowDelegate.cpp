/*
 * Draws the rows of the history list by hand and handles the pointer over their button and avatar.
 * Three layouts exist: a one-line file row, a one-line folder revision header and a three-line
 * revision row. The static rectangle functions are shared by painting, clicking and tool tips, so
 * what is drawn and what reacts to the pointer stay in the same place. Items come from the model
 * given at construction, which must outlive the delegate. A click on the button is only reported
 * by a signal; opening the window is left to the receiver.
 */
#include "History/HistoryRowDelegate.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/Theme.h"
#include "Avatars/AuthorAvatars.h"
#include "Git/Text/DateText.h"
#include "History/Common/HistoryTexts.h"
#include "History/HistoryListModel.h"
#include "Widgets/Views/ToolTipText.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

namespace krel {

namespace {

QIcon statusIcon(const ChangedFile& file) { return Theme::image(ChangedFile::iconName(file.changeType())); }

// The author's date, as a day in the local time zone: near midnight it can differ from the day the
// author saw.
QString dateText(const RevisionHeader& header) { return mediumDate(header.authorDate.toLocalTime().date()); }

} // namespace

HistoryRowDelegate::HistoryRowDelegate(const HistoryListModel& model, AuthorAvatars& avatars, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatars_(avatars)
{
}

QRect HistoryRowDelegate::buttonRect(const QRect& row)
{
    // The button sits at the right edge, at most 18 pixels a side and centred in the row's top 22
    // pixels. In a row 320 wide and 60 high at the origin, `right()` is 319, so it starts at x 297
    // and y 2; in a row 18 high it starts at y 0.
    const int side = std::min(row.height(), 18);
    return QRect(row.right() - side - 4, row.top() + (std::min(row.height(), 22) - side) / 2, side, side);
}

QRect HistoryRowDelegate::avatarRect(const QRect& row, bool header)
{
    // A header row's avatar follows the row height, 16 pixels in a row of 18, while a revision row
    // has a fixed 32. Callers must pass `header` as painting does, or the tool tip area drifts
    // from the picture.
    return header ? QRect(row.left() + 2, row.top() + 1, row.height() - 2, row.height() - 2)
                  : QRect(row.left() + 6, row.top() + 6, 32, 32);
}

QString HistoryRowDelegate::subjectText(const HistoryItem& item)
{
    const RevisionHeader& header = item.revision.revision()->header();
    return subjectOf(header.message) + (header.hasBody ? QStringLiteral(" …") : QString());
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const HistoryItem* item = model_.item(index);
    if (!item)
        return;
    // The style draws the selection and hover background first. Text and icon are cleared after
    // `initStyleOption` has filled them in from the model, or they would show beneath the text
    // painted here.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = {};
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    // From here on each return path must call `restore`, since the painter is shared with the
    // other rows.
    painter->save();
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // Selected rows use the highlight's text colour for both kinds of text, to stay readable on
    // the highlight.
    const QColor label = selected ? palette.color(QPalette::HighlightedText) : Theme::shared().labelColor.color(palette);
    const QColor secondary =
        selected ? palette.color(QPalette::HighlightedText) : Theme::shared().secondaryLabelColor.color(palette);
    const QRect row = option.rect;
    const QFontMetrics metrics(option.font);
    painter->setFont(option.font);
    const RevisionHeader& header = item->revision.revision()->header();
    const QRect button = buttonRect(row);

    if (item->kind == HistoryItem::Kind::file) {
        if (item->changedFile) {
            statusIcon(*item->changedFile).paint(painter, QRect(row.left() + 2, row.top() + 1, 16, 16));
            FileTypeIconService::shared()
                .icon(QFileInfo(item->changedFile->path()).suffix())
                .paint(painter, QRect(row.left() + 20, row.top() + 1, 16, 16));
            painter->setPen(label);
            // The text starts 40 pixels in, after the two icons, and ends 4 before the edge: the
            // 44 taken off the eliding width. Eliding in the middle keeps the file name visible.
            painter->drawText(row.adjusted(40, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              metrics.elidedText(item->changedFile->path(), Qt::ElideMiddle, row.width() - 44));
        }
        painter->restore();
        return;
    }
    const bool folder = item->kind == HistoryItem::Kind::folderRevision;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect avatar = avatarRect(row, folder);
    painter->drawImage(avatar, avatars_.image(header.author));
    painter->setPen(secondary);
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("↗"));
    const QString date = dateText(header);
    if (folder) {
        // The date is measured first and the subject gets what is left, ending 4 pixels before the
        // date.
        const int dateWidth = metrics.horizontalAdvance(date) + 8;
        const QRect dateRect(button.left() - dateWidth, row.top(), dateWidth, row.height());
        painter->drawText(dateRect, Qt::AlignVCenter | Qt::AlignLeft, date);
        const QRect subject(avatar.right() + 6, row.top(), std::max(0, dateRect.left() - avatar.right() - 10), row.height());
        painter->setPen(label);
        painter->drawText(subject, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(subjectText(*item), Qt::ElideRight, subject.width()));
        painter->restore();
        return;
    }
    const int left = avatar.right() + 8;
    // In a row 320 wide at the origin the avatar ends at 37, so the text starts at 45 and, with
    // the button at 297, is 248 wide. The limit at 0 covers a very narrow list.
    const int width = std::max(0, button.left() - left - 4);
    // Three such lines start 3 pixels down. With a font height of 15 a line is 17, so they start
    // at 3, 20 and 37 and end at 54, inside a row of 60.
    const int line = metrics.height() + 2;
    if (item->changedFile) {
        statusIcon(*item->changedFile).paint(painter, QRect(left, row.top() + 4, 14, 14));
        painter->setPen(secondary);
        painter->drawText(QRect(left + 18, row.top() + 3, width - 18, line), Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(item->changedFile->path(), Qt::ElideMiddle, width - 18));
    }
    painter->setPen(label);
    painter->drawText(QRect(left, row.top() + 3 + line, width, line), Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(subjectText(*item), Qt::ElideRight, width));
    painter->setPen(secondary);
    const QString id = historyShortId(item->sha());
    // The id is never shortened; author and date are elided in the width it leaves.
    const int idWidth = metrics.horizontalAdvance(id) + 4;
    painter->drawText(QRect(left + width - idWidth, row.top() + 3 + 2 * line, idWidth, line),
                      Qt::AlignVCenter | Qt::AlignRight, id);
    painter->drawText(QRect(left, row.top() + 3 + 2 * line, width - idWidth - 4, line), Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(header.author.name + QStringLiteral(" · ") + date, Qt::ElideRight,
                                         width - idWidth - 4));
    painter->restore();
}

bool HistoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    HistoryItem* item = model_.item(index);
    // File rows have no button, so their clicks go to the base class. Acting on the release and
    // returning true marks the event as handled.
    if (item && item->kind != HistoryItem::Kind::file && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit openClicked(item);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool HistoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const HistoryItem* item = model_.item(index);
    if (!item || item->kind == HistoryItem::Kind::file)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString text;
    // The same rectangles as in `paint` decide which part the pointer is over. Elsewhere in the
    // row the text stays empty and is passed on like that.
    if (buttonRect(option.rect).contains(event->pos()))
        text = openInWindowToolTip(historyShortId(item->sha()));
    else if (avatarRect(option.rect, item->kind == HistoryItem::Kind::folderRevision).contains(event->pos()))
        text = authorToolTip(item->revision.revision()->header().author);
    showToolTipText(event->globalPos(), text, view);
    return true;
}

} // namespace krel
