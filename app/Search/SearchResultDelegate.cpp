/*
 * Paints both kinds of result row over a background drawn by the widget's style. The style gets
 * the item without its text and icon, and paint() then fills the row from the left, shrinking
 * `rect` by what each piece takes, so that the text comes last and gets the rest. Which kind a row
 * is, and its commit, come from the model rather than from item roles.
 */
#include "Search/SearchResultDelegate.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/Theme.h"
#include "Avatars/AuthorAvatars.h"
#include "Search/SearchResultsModel.h"
#include "Widgets/TextViews/DecoratedText.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace krel {

namespace {

constexpr int inset = 4;
constexpr int iconSide = 16;

} // namespace

SearchResultDelegate::SearchResultDelegate(const SearchResultsModel& model, krel::AuthorAvatars& avatars,
                                           QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatars_(avatars)
{
}

QRect SearchResultDelegate::avatarRect(const QRect& row)
{
    // In a row 20 high starting at 0 the centre is 9, so the icon covers 2 to 17 and leaves two
    // pixels above and below.
    return QRect(row.left() + inset, row.center().y() - iconSide / 2 + 1, iconSide, iconSide);
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Kept before it is cleared: the style would otherwise draw the text as well, under the one
    // painted below.
    const QString text = opt.text;
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QRect rect = option.rect.adjusted(inset, 0, -inset, 0);
    // The index must be one of `model_` itself, which reads the index's internal pointer; a proxy
    // model's index would not do.
    if (const auto file = model_.file(index)) {
        // Each call also moves the left edge of `rect` past the icon, so the order of the two
        // paint calls is the order on screen.
        const auto iconRect = [&] {
            const QRect r(rect.left(), rect.center().y() - iconSide / 2 + 1, iconSide, iconSide);
            rect.setLeft(r.right() + 1 + inset);
            return r;
        };
        Theme::image(ChangedFile::iconName(file->changeType())).paint(painter, iconRect());
        FileTypeIconService::shared().icon(QFileInfo(file->path()).suffix()).paint(painter, iconRect());
        DecoratedText(text).paint(*painter, rect, opt.font, color);
        return;
    }

    const RevisionHeader& header = model_.revision(index).revision()->header();
    const QRect avatar = avatarRect(option.rect);
    avatars_.paint(*painter, avatar, header.author);
    rect.setLeft(avatar.right() + 1 + inset);
    const QDateTime date = header.authorDate;
    // The day is taken in the viewer's time zone and may differ from the author's.
    const QString dateText = QLocale().toString(date.toLocalTime().date(), QLocale::ShortFormat);
    QFont dateFont = opt.font;
    dateFont.setPointSizeF(dateFont.pointSizeF() * 0.9);
    // Measured in the smaller font that draws it, as the subject's width depends on it.
    const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(dateText);
    painter->save();
    painter->setFont(dateFont);
    painter->setPen(selected ? color : option.palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(rect.right() - dateWidth, rect.top(), dateWidth, rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, dateText);
    if (model_.hasFiles(index)) {
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    }
    // Brings back the caller's font and pen before the subject is painted.
    painter->restore();
    // Ends the subject's space one inset before the date.
    rect.setRight(rect.right() - dateWidth - inset);
    const std::optional<QString> highlight = highlightSubjects ? std::optional(model_.searchString(index)) : std::nullopt;
    DecoratedText::highlighted(text, highlight, option.palette).paint(*painter, rect, opt.font, color);
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight);
}

} // namespace krel
