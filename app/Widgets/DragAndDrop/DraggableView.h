#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QSplitter;

namespace krel {

// A handle that resizes the first pane of a vertical splitter when dragged up or down.
class DraggableView : public QWidget {
    Q_OBJECT
public:
    explicit DraggableView(QWidget* parent = nullptr);
    QPointer<QSplitter> targetSplitView;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Global positions: the handle may move with the divider it drags.
    std::optional<QPointF> pressPosition_;
    int startSize_ = 0;
};

} // namespace krel
