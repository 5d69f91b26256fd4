#pragma once

#include <QStyledItemDelegate>

namespace krel {

class SearchResultsModel;
class AuthorAvatars;

// The search tab's result rows, 20 points high: a commit's author avatar, subject (its matches
// highlighted in a message search) and author date, with a line under a commit that lists
// files; a file's change icon, file-type icon and path.
class SearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 20;

    SearchResultDelegate(const SearchResultsModel& model, krel::AuthorAvatars& avatars, QObject* parent);

    // Where a commit row draws its author's avatar.
    static QRect avatarRect(const QRect& row);

    // Whether subjects show the matches of the search text.
    bool highlightSubjects = true;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const SearchResultsModel& model_;
    krel::AuthorAvatars& avatars_;
};

} // namespace krel
