#pragma once

#include <QTreeView>

#include <functional>

class QKeyEvent;

// An outline (or list) that hands clicks, double clicks and keys to closures. A double click
// handled here does not change the selection.
class InputEventHandlerTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit InputEventHandlerTreeView(QWidget* parent = nullptr);

    std::function<void(const QModelIndex&)> onMouseDown;
    std::function<void(const QModelIndex&)> onDoubleClick;
    std::function<bool(QKeyEvent*)> onKeyDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
