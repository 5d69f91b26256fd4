#pragma once

#include <QStyledItemDelegate>

#include <optional>

namespace krel {

class AuthorAvatars;

// The author, sha and date columns: the cell's text with the matches of the row's search
// highlighted, in the author column after the author's avatar, and in the date column a mark
// for a commit the search tab found.
class RevisionTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RevisionTextDelegate(krel::AuthorAvatars& avatars, QObject* parent);

    // The colour of a row's undecorated text: selected, reachable or not.
    static QColor textColor(const QStyleOptionViewItem& option, const QModelIndex& index);
    // The text the cell highlights, if any.
    static std::optional<QString> highlightString(const QModelIndex& index);
    // Where the date cell draws its search mark.
    static QRectF searchMarkRect(const QRect& cell);
    // Where the author cell draws the avatar.
    static QRect avatarRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    krel::AuthorAvatars& avatars_;
};

} // namespace krel
