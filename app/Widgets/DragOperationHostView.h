#pragma once

#include <QWidget>

#include <functional>

class QMimeData;

// A drop target for files that hands the drag to its owner; without handlers it refuses drops.
class DragOperationHostView : public QWidget {
    Q_OBJECT
public:
    explicit DragOperationHostView(QWidget* parent = nullptr);
    std::function<Qt::DropAction(const QMimeData*)> draggingEntered;
    std::function<bool(const QMimeData*)> performDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
