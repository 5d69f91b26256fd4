#pragma once

#include <QWidget>

#include <functional>

class QDropEvent;

namespace krel {

// A drop target for files that hands the drag to its owner; without handlers it refuses drops.
class DragOperationHostView : public QWidget {
    Q_OBJECT
public:
    explicit DragOperationHostView(QWidget* parent = nullptr);
    // Answers for entering and moving alike (a QDragMoveEvent is a QDropEvent).
    std::function<Qt::DropAction(const QDropEvent&)> draggingEntered;
    std::function<bool(const QDropEvent&)> performDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace krel
