/*
 * Paints a notification as a rounded card with a darker or lighter band on top and a body below.
 * The band holds the avatar, the display text, the accounts and the target's id; the body holds
 * the type icon, the title and the date. All positions derive from the card's rectangle, and the
 * texts come from the model's roles. Long account and title texts are shortened to the space their
 * right-hand neighbours leave.
 */
#include "Accounts/Notifications/NotificationCardDelegate.h"

#include "Accounts/Notifications/NotificationListModel.h"
#include "Appearance/Theme.h"
#include "Widgets/Images/UrlImageLoader.h"

#include <QPainter>
#include <QPainterPath>

namespace krel {

namespace {

constexpr int rowHeight = 55;
constexpr int bandHeight = 25;

QRect cardRect(const QRect& row)
{
    // A row of 300 by 55 gives a card of 290 by 51: 25 for the band and 26 for the body.
    return row.adjusted(5, 2, -5, -2);
}

QIcon targetIcon(int type)
{
    // The array's order is the meaning of the type number. Loaded once, on first use; a number
    // outside 0 to 2 gives a null icon, which paints nothing.
    static const QIcon icons[] = {Theme::image(QStringLiteral("RevisionIcon")), Theme::image(QStringLiteral("IssueIcon")),
                                  Theme::image(QStringLiteral("PullRequestIcon"))};
    return type >= 0 && type < 3 ? icons[type] : QIcon();
}

} // namespace

NotificationCardDelegate::NotificationCardDelegate(UrlImageLoader& avatars, QObject* parent)
    : QStyledItemDelegate(parent), avatars_(avatars)
{
}

QRect NotificationCardDelegate::avatarRect(const QRect& row)
{
    const QRect card = cardRect(row);
    return QRect(card.left() + 8, card.top() + (bandHeight - avatarSide) / 2, avatarSide, avatarSide);
}

QSize NotificationCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}

QString NotificationCardDelegate::shownAccounts(const QString& accounts, const QFontMetrics& metrics, int width)
{
    // Cut in the middle: the user's name leads and the server's port ends the hint, and either may
    // be all that tells two accounts apart.
    return metrics.elidedText(accounts, Qt::ElideMiddle, width);
}

void NotificationCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QColor window = option.palette.color(QPalette::Window);
    const bool dark = Theme::isDark(option.palette);
    const QColor card = dark ? window.darker(125) : window.lighter(170);
    const QColor band = dark ? window.darker(200) : window.lighter(130);
    const QRect rect = cardRect(option.rect);
    QPainterPath path;
    path.addRoundedRect(rect, 5, 5);
    painter->fillPath(path, card);
    // Filling the same rounded path under a clip gives the band the card's round upper corners and
    // a straight lower edge.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), bandHeight));
    painter->fillPath(path, band);
    // The unread dot reaches beyond the card's left edge, so the clip must be gone before it is
    // drawn.
    painter->setClipping(false);

    const int left = rect.left() + 8;
    if (index.data(NotificationListModel::UnreadRole).toBool()) {
        painter->setBrush(Theme::shared().tableViewAheadBadgeColor.color());
        painter->setPen(Qt::NoPen);
        // Seven pixels wide from 3 left of the card, the dot is centred on its edge and still
        // inside the row, whose margin is 5.
        painter->drawEllipse(QRect(rect.left() - 3, rect.top() + 9, 7, 7));
    }
    // Until the avatar is in (or when it cannot be had) its place stays empty.
    const QRect avatar = avatarRect(option.rect);
    if (const std::optional<QImage> image = avatars_.image(index.data(NotificationListModel::RepositoryAvatarRole).toUrl()))
        painter->drawImage(avatar, *image);
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect bandText(left, rect.top(), rect.width() - 16, bandHeight);
    painter->drawText(bandText.adjusted(avatarSide + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    const QString targetId = index.data(NotificationListModel::TargetIdRole).toString();
    painter->drawText(bandText, Qt::AlignVCenter | Qt::AlignRight, targetId);
    // With several accounts polled, whose inbox the item is in.
    if (const QString accounts = index.data(NotificationListModel::AccountsRole).toString(); !accounts.isEmpty()) {
        // Ends 10 pixels before the id. On a 290 wide card the band text has 274; an id of 40
        // leaves 224, and the accounts may fill half, 112, so that the display text on the left
        // keeps room.
        const QRect accountsText = bandText.adjusted(0, 0, -painter->fontMetrics().horizontalAdvance(targetId) - 10, 0);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(accountsText, Qt::AlignVCenter | Qt::AlignRight,
                          shownAccounts(accounts, painter->fontMetrics(), accountsText.width() / 2));
        painter->setPen(option.palette.color(QPalette::Text));
    }
    targetIcon(index.data(NotificationListModel::TargetTypeRole).toInt())
        .paint(painter, QRect(left, rect.top() + bandHeight + 6, 16, 16));
    // Starts 22 further right, past the 16 pixel icon and a gap of 6. Taking 38 (16 + 22) off the
    // width keeps the right edge in line with the band's text.
    const QRect body(left + 22, rect.top() + bandHeight, rect.width() - 38, rect.height() - bandHeight);
    const QString date = index.data(NotificationListModel::DateRole).toString();
    // The 8 extra pixels keep a shortened title from touching the date.
    const int dateWidth = painter->fontMetrics().horizontalAdvance(date) + 8;
    painter->drawText(body.adjusted(0, 0, -dateWidth, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(index.data(NotificationListModel::TitleRole).toString(),
                                                        Qt::ElideRight, body.width() - dateWidth));
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(body, Qt::AlignVCenter | Qt::AlignRight, date);
    painter->restore();
}

} // namespace krel
