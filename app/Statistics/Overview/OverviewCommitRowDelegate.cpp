/*
 * Draws one commit row and chooses the tooltip for the part of it under the mouse. Both jobs take
 * the header from the model and the places from avatarRect and subjectRect, so the hovered area is
 * the drawn one. A row whose header has not been read stays blank; painting it makes the model
 * request its block, and the model's dataChanged later has the row painted again.
 */
#include "Statistics/Overview/OverviewCommitRowDelegate.h"

#include "Avatars/AuthorAvatars.h"
#include "History/Common/HistoryTexts.h"
#include "Statistics/Overview/OverviewCommitsModel.h"
#include "Widgets/TextViews/DecoratedText.h"
#include "Widgets/Views/ToolTipText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>

namespace krel {

namespace {

constexpr int avatarSide = 16;
constexpr int subjectLeading = 20;

QFont sizedFont(const QFont& font, qreal points)
{
    QFont sized = font;
    sized.setPointSizeF(points);
    return sized;
}

DecoratedText subjectText(const RevisionHeader& header, const QPalette& palette)
{
    return DecoratedText::commitSubject(subjectOf(header.message), std::nullopt, header.hasBody, palette);
}

} // namespace

OverviewCommitRowDelegate::OverviewCommitRowDelegate(const OverviewCommitsModel& model, AuthorAvatars& avatars,
                                                     QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatars_(avatars)
{
}

QRect OverviewCommitRowDelegate::avatarRect(const QRect& row)
{
    // QRect::bottom() is the last row of pixels, hence the + 1. In a row 22 high from y = 0 the
    // bottom is 21, so the avatar covers 3 to 18 with 3 pixels free on both sides.
    return QRect(row.left(), row.bottom() - 3 - avatarSide + 1, avatarSide, avatarSide);
}

QRect OverviewCommitRowDelegate::subjectRect(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QString date = index.data(OverviewCommitsModel::authorDateRole).toString();
    // Measured in the font paint() draws the date with; another size would let the subject run
    // into the date.
    const int dateWidth = QFontMetrics(sizedFont(option.font, 11)).horizontalAdvance(date);
    return option.rect.adjusted(subjectLeading, 0, -dateWidth - 2, 0);
}

void OverviewCommitRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // header() just looks the row up and starts no read. index.data() below asks for
    // Qt::DisplayRole, the role on which the model requests the block.
    const RevisionHeader* header = model_.header(index.row());
    if (!header) {
        // Asks for the row's block of headers.
        index.data();
        return;
    }
    avatars_.paint(*painter, avatarRect(option.rect), header->author);
    painter->save();
    painter->setFont(sizedFont(option.font, 11));
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(option.rect, Qt::AlignRight | Qt::AlignVCenter,
                      index.data(OverviewCommitsModel::authorDateRole).toString());
    painter->restore();
    subjectText(*header, option.palette)
        .paint(*painter, subjectRect(option, index), sizedFont(option.font, 12), option.palette.color(QPalette::Text));
}

bool OverviewCommitRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    const RevisionHeader* header = model_.header(index.row());
    QString text;
    if (header && avatarRect(option.rect).contains(event->pos())) {
        text = authorToolTip(header->author);
    } else if (header && subjectRect(option, index).contains(event->pos())) {
        const QRect subject = subjectRect(option, index);
        const DecoratedText full = subjectText(*header, option.palette);
        // Elides with the width and font of paint(), so the tooltip appears just when the drawn
        // subject is cut. Over the date, over an unread row or for a subject that fits, the text
        // stays empty.
        if (full.elided(subject.width(), sizedFont(option.font, 12)).text() != full.text())
            text = full.text();
    }
    showToolTipText(event->globalPos(), text, view);
    return true;
}

} // namespace krel
