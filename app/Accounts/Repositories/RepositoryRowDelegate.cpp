/*
 * Draws repository rows by hand and handles clicks on a Clone button that is painted rather than
 * being a widget. paint() lets the style draw the background, then adds the icon, the shortened
 * title and the button. editorEvent() tests the mouse against the same cloneButtonRect() that
 * paint() uses, so drawing and clicking agree.
 */
#include "Accounts/Repositories/RepositoryRowDelegate.h"

#include "Accounts/Repositories/RepositoryListModel.h"
#include "Widgets/Images/UrlImageLoader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace krel {

namespace {

constexpr int repositoryRowHeight = 28;
constexpr int repositoryAvatarSize = 20;

} // namespace

RepositoryRowDelegate::RepositoryRowDelegate(const RepositoryListModel& model, UrlImageLoader& avatars, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), avatars_(avatars)
{
}

QRect RepositoryRowDelegate::cloneButtonRect(const QRect& row)
{
    // For a row 300 wide and 28 high at 0,0, right() is 299, so the button starts at x 235 and y 3
    // and is 58 by 22.
    return QRect(row.right() - 64, row.top() + 3, 58, row.height() - 6);
}

QSize RepositoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The style decides the width; the fixed height leaves 4 pixels above and below the 20 pixel
    // avatar.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), repositoryRowHeight);
}

void RepositoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const RemoteRepositoryItem* item = model_.item(index);
    if (!item)
        return;
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // With the text cleared, the style draws only the background and selection; otherwise the
    // title would appear twice.
    base.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);

    QRect text = option.rect.adjusted(8, 0, -8, 0);
    const std::optional<QUrl> avatar = item->isHeader() ? item->ownerAvatar
                                       : model_.starred ? item->repository->ownerAvatarUrl
                                                        : std::nullopt;
    if (item->isHeader() || model_.starred) {
        const QRect imageRect(text.left(), text.top() + (text.height() - repositoryAvatarSize) / 2, repositoryAvatarSize, repositoryAvatarSize);
        const std::optional<QImage> image = avatar ? avatars_.image(*avatar) : std::nullopt;
        if (image)
            painter->drawImage(imageRect, *image);
        else
            style->standardIcon(QStyle::SP_DirHomeIcon).paint(painter, imageRect);
        text.setLeft(imageRect.right() + 8);
    } else {
        // Leaves the avatar's column blank, which indents repositories under their owner's header.
        text.setLeft(text.left() + repositoryAvatarSize + 8);
    }
    QFont font = option.font;
    font.setBold(item->isHeader());
    painter->save();
    painter->setFont(font);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Ends the title 8 pixels before the button, so that a long name is elided instead of running
    // under it.
    if (model_.showCloneButton && item->repository)
        text.setRight(cloneButtonRect(option.rect).left() - 8);
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    painter->restore();
    if (model_.showCloneButton && item->repository) {
        QStyleOptionButton button;
        button.rect = cloneButtonRect(option.rect);
        button.text = tr("Clone");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }
}

bool RepositoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    const RemoteRepositoryItem* item = model_.item(index);
    // The click counts on release, and headers are left out because they have no repository to
    // clone.
    if (event->type() == QEvent::MouseButtonRelease && model_.showCloneButton && item && item->repository
        && cloneButtonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        emit cloneClicked(index);
        // True marks the event as handled, so the default handling is skipped.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace krel
