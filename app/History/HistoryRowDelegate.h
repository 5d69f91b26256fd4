#pragma once

#include <QStyledItemDelegate>

namespace krel {

class AuthorAvatars;
class HistoryListModel;
struct HistoryItem;

// Paints the history list's rows: a revision with its file, author, date and id (file and line
// histories), a folder history's revision header, and its changed files. The open-in-window
// button of revision rows is reported by `openClicked`.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HistoryRowDelegate(const HistoryListModel& model, AuthorAvatars& avatars, QObject* parent = nullptr);

    static QRect buttonRect(const QRect& row);
    static QRect avatarRect(const QRect& row, bool header);
    // The subject with a mark when the message goes on.
    static QString subjectText(const HistoryItem& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void openClicked(HistoryItem* item);

private:
    const HistoryListModel& model_;
    AuthorAvatars& avatars_;
};

} // namespace krel
