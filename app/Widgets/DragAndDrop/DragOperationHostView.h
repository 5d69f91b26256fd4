#pragma once

#include <QDropEvent>
#include <QWidget>

namespace krel {

// A drop target for files that hands the drag to its owner; unanswered, it refuses drops.
class DragOperationHostView : public QWidget {
    Q_OBJECT
public:
    explicit DragOperationHostView(QWidget* parent = nullptr);

signals:
    // Asked for entering and moving alike (a QDragMoveEvent is a QDropEvent), of drags that carry
    // files; a receiver that takes them sets `*action`.
    void dragCheckRequested(const QDropEvent& event, Qt::DropAction* action);
    void dropRequested(const QDropEvent& event, bool* taken);

protected:
    Qt::DropAction dropActionFor(const QDropEvent& event);
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace krel
