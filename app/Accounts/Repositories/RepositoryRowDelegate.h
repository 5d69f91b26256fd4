#pragma once

#include <QStyledItemDelegate>

namespace krel {
class UrlImageLoader;

class RepositoryListModel;

// Paints the rows of an account's repository list: owners with their avatar, repositories with
// a Clone button when the list offers one.
class RepositoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RepositoryRowDelegate(const RepositoryListModel& model, UrlImageLoader& avatars, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRect cloneButtonRect(const QRect& row);

signals:
    void cloneClicked(const QModelIndex& index);

private:
    const RepositoryListModel& model_;
    UrlImageLoader& avatars_;
};

} // namespace krel
