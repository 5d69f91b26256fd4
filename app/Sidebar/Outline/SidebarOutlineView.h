#pragma once

#include "Sidebar/Outline/SidebarCell.h"

#include "Widgets/Views/InputEventHandlerTreeView.h"

#include <QPersistentModelIndex>

namespace krel {

// The branch outline: fixed row height, the row under the pointer tracked from enter, move and
// leave events and checked again after a scroll, clicks on a row's cell buttons, and drops only
// of rows dragged out of this same outline.
class SidebarOutlineView : public InputEventHandlerTreeView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 20;

    explicit SidebarOutlineView(QWidget* parent = nullptr);

    const QPersistentModelIndex& hoveredIndex() const { return hoveredIndex_; }
    // The cell of a row as it is drawn now, as the owner answers `cellRequested`.
    SidebarCell cellAt(const QModelIndex& index) const;
    // Where a row's button is, in viewport coordinates; empty when it is not shown.
    QRect buttonRect(const QModelIndex& index, SidebarCell::Button button) const;
    // Checks the pointer again, as after a scroll or a rebuild.
    void updateHover();

signals:
    void cellButtonClicked(const QModelIndex& index, krel::SidebarCell::Button button, Qt::KeyboardModifiers modifiers);
    // Return on the selected rows, as a click on them.
    void selectionActivated();
    // Asked for every row drawn or clicked; unanswered, a row shows an empty cell.
    void cellRequested(const QModelIndex& index, krel::SidebarCell* cell) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHoveredIndex(const QModelIndex& index);
    // A drag another widget started; ours carry no source when synthesized.
    bool isForeignDrag(const QDropEvent* event) const;
    std::optional<SidebarCell::Button> buttonAt(const QModelIndex& index, const QPoint& position) const;

    QPersistentModelIndex hoveredIndex_;
};

} // namespace krel
