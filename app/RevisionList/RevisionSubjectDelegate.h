#pragma once

#include "GitValues/Sha.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace krel {

// The subject column: the row's graph segments, commit point and labels, then the subject.
// A click on a merge's point collapses or expands it.
class RevisionSubjectDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row whose merge point the pointer is over (invalid: none).
    QPersistentModelIndex hoveredPoint;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void mergeExpandRequested(const krel::Sha& sha);
    void mergeCollapseRequested(const krel::Sha& sha);
};

} // namespace krel
