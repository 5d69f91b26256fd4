#pragma once

#include <QTableView>

#include <functional>

class QKeyEvent;
class QMouseEvent;

// A table that lets closures take clicks, double clicks and keys; a click a closure takes does
// not reach the table's own selection handling.
class InputEventHandlerTableView : public QTableView {
    Q_OBJECT
public:
    explicit InputEventHandlerTableView(QWidget* parent = nullptr);

    std::function<void(QMouseEvent*, int row)> onMouseDown;
    std::function<void(QMouseEvent*, int row)> onDoubleClick;
    std::function<bool(QKeyEvent*)> onKeyDown;
    std::function<bool(QKeyEvent*)> onPerformKeyEquivalent;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};
