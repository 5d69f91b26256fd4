#pragma once

#include "RevisionList/Graph/MergePointPopoverOpener.h"
#include "RevisionList/RevisionSubjectDelegate.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTextDelegate.h"

#include <QItemSelection>
#include <QMimeData>
#include <QTableView>

#include <optional>

namespace krel {

class Branch;
class AuthorAvatars;

// The revision list of a repository tab: Subject (with the graph), Author, Sha and Date, one
// fixed row height so that scrolling never measures rows.
class RevisionTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    explicit RevisionTableView(QWidget* parent = nullptr);

    void setRevisionModel(RevisionTableModel* model);
    RevisionTableModel* revisionModel() const { return model_; }
    RevisionSubjectDelegate* subjectDelegate() const { return delegate_; }
    // Opens a merge point's popover while the pointer rests on it; its owner sets the factory.
    MergePointPopoverOpener* mergePopoverOpener() const { return mergePopoverOpener_; }

    // Collapses or expands a merge and rebuilds the rows from the same data, keeping the selected
    // commits selected (row 0 when none of them is left).
    void setMergeCollapsed(const krel::Sha& merge, bool collapsed, const krel::RepositoryData& data, const krel::GitModulePtr& gitModule,
                           const std::weak_ptr<krel::JobQueue>& jobQueue);

    QList<krel::Sha> selectedCommits() const;
    void selectCommits(const QList<krel::Sha>& commits);
    // The selected rows, ascending.
    QList<int> selectedRowNumbers() const;
    // Selects the rows alone and scrolls the first into view.
    void selectRowsAndScroll(const std::vector<int64_t>& rows);

    enum class DropPosition { on, above };
    // Where a drop at a viewport position would go; none below the last row.
    std::optional<std::pair<int, DropPosition>> dropTarget(const QPoint& position) const;

signals:
    void branchCheckoutRequested(const std::shared_ptr<const krel::Branch>& branch);
    // Row −1: the double click was on no row.
    void rowDoubleClicked(int row);
    // A key before the table handles it; a receiver that takes it sets `*taken`.
    void keyPressed(QKeyEvent* event, bool* taken);
    // Row drags inside this table, asked of the owner through the out-parameter: what a row
    // carries (left null, the row cannot be dragged), whether a drop there would be taken, and
    // the drop itself. Without a receiver of `rowDragRequested` the table drags nothing; drags
    // from anywhere else are left to the widgets below.
    void rowDragRequested(int row, QMimeData** data);
    void rowDropCheckRequested(int row, bool* allowed);
    void rowDropRequested(const QMimeData* data, int row, RevisionTableView::DropPosition position, bool* taken);

protected:
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QItemSelection selectionOf(const std::vector<int64_t>& rows) const;
    // A drop event this table takes: a row drag that started here.
    bool isOwnRowDrag(const QDropEvent* event) const;
    void setDropIndicator(std::optional<std::pair<int, DropPosition>> indicator);

    RevisionTableModel* model_ = nullptr;
    std::optional<std::pair<int, DropPosition>> dropIndicator_;
    krel::AuthorAvatars* avatars_;
    RevisionSubjectDelegate* delegate_;
    RevisionTextDelegate* textDelegate_;
    MergePointPopoverOpener* mergePopoverOpener_;
};

} // namespace krel
