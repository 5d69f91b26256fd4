#pragma once

#include <QStyledItemDelegate>

namespace krel {

class AuthorAvatars;
class OverviewCommitsModel;

// The overview's commit rows: the author's avatar, the subject cut at the tail and the author
// date on the right. The avatar's tooltip names the author; a cut subject shows in full in its own.
class OverviewCommitRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    OverviewCommitRowDelegate(const OverviewCommitsModel& model, AuthorAvatars& avatars, QObject* parent = nullptr);

    static QRect avatarRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // Where the subject goes, left of the date.
    static QRect subjectRect(const QStyleOptionViewItem& option, const QModelIndex& index);

    const OverviewCommitsModel& model_;
    AuthorAvatars& avatars_;
};

} // namespace krel
