/*
 * Draws a revision cell in two passes: the style paints the item without its text, then the
 * delegate adds the avatar, the search mark and the highlighted text. The static helpers take
 * colour, highlight and geometry from the option, the index and the cell's rectangle, and paint()
 * narrows the text's rectangle to make room for what it draws beside the text.
 */
#include "RevisionList/RevisionTextDelegate.h"

#include "Appearance/Theme.h"
#include "Avatars/AuthorAvatars.h"
#include "RevisionList/RevisionTableModel.h"
#include "Widgets/TextViews/DecoratedText.h"

#include <QApplication>
#include <QPainter>

namespace krel {

namespace {

constexpr qreal markDiameter = 6;
constexpr qreal markMargin = 6;
constexpr int textInset = 2;
constexpr int avatarSide = 16;
constexpr int avatarBottomInset = 3;
constexpr int authorTextLeft = 20;

} // namespace

RevisionTextDelegate::RevisionTextDelegate(krel::AuthorAvatars& avatars, QObject* parent)
    : QStyledItemDelegate(parent), avatars_(avatars)
{
}

QColor RevisionTextDelegate::textColor(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Selection wins over the row's own foreground colour, which is not chosen to be read on the
    // highlight background.
    if (option.state & QStyle::State_Selected)
        return option.palette.color(QPalette::HighlightedText);
    const QVariant unreachable = index.data(Qt::ForegroundRole);
    return unreachable.isValid() ? unreachable.value<QColor>() : option.palette.color(QPalette::Text);
}

std::optional<QString> RevisionTextDelegate::highlightString(const QModelIndex& index)
{
    const QVariant highlight = index.data(RevisionTableModel::HighlightRole);
    return highlight.isValid() ? std::optional<QString>(highlight.toString()) : std::nullopt;
}

QRectF RevisionTextDelegate::searchMarkRect(const QRect& cell)
{
    // QRect::right() is the last pixel inside the cell, hence the + 1. A cell at x = 0 with width
    // 100 gives 99 + 1 - 6 - 6 = 88: the mark spans 88 to 94 and leaves 6 free at the edge.
    return QRectF(cell.right() + 1 - markMargin - markDiameter, cell.center().y() + 0.5 - markDiameter / 2,
        markDiameter, markDiameter);
}

QRect RevisionTextDelegate::avatarRect(const QRect& cell)
{
    return QRect(cell.left(), cell.bottom() + 1 - avatarBottomInset - avatarSide, avatarSide, avatarSide);
}

void RevisionTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Cleared once the copy is taken, or the style would draw the plain text beneath the
    // highlighted one.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QRect textRect = option.rect.adjusted(textInset, 0, -textInset, 0);
    if (index.column() == RevisionTableModel::Author) {
        textRect.setLeft(option.rect.left() + authorTextLeft);
        // A row whose header has not come yet shows no avatar.
        if (const DecoratedRevision* row = RevisionTableModel::decoratedRevision(index); row && row->revisionHeader)
            avatars_.paint(*painter, avatarRect(option.rect), row->revisionHeader->author);
    }
    if (index.data(RevisionTableModel::SearchMatchRole).toBool()) {
        const QRectF mark = searchMarkRect(option.rect);
        // The text stops one margin short of the mark: at 82 for a mark that starts at 88.
        textRect.setRight(int(mark.left() - markMargin));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::shared().revisionSearchHighlightingBackgroundColor.color(option.palette));
        painter->drawEllipse(mark);
        painter->restore();
    }
    DecoratedText::highlighted(text, highlightString(index), option.palette)
        .paint(*painter, textRect, opt.font, textColor(option, index));
}

} // namespace krel
