#pragma once

#include "Git/Sha.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class Branch;

// The subject column: the row's graph segments, commit point and labels, then the subject.
// A click on a merge's point collapses or expands it; a double-click on a branch label asks for
// that branch to be checked out.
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
    void mergeExpandRequested(const Sha& sha);
    void mergeCollapseRequested(const Sha& sha);
    void branchCheckoutRequested(const std::shared_ptr<const Branch>& branch);
};
