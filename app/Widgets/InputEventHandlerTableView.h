#pragma once

#include <QTableView>

#include <functional>

class QKeyEvent;
class QMouseEvent;

// A table that lets its owner take clicks, double clicks and keys. A click on a row goes to the
// receivers of rowPressed (or rowDoubleClicked) instead of the table's own selection handling
// while any is connected.
class InputEventHandlerTableView : public QTableView {
    Q_OBJECT
public:
    explicit InputEventHandlerTableView(QWidget* parent = nullptr);

    std::function<bool(QKeyEvent*)> onKeyDown;
    std::function<bool(QKeyEvent*)> onPerformKeyEquivalent;

signals:
    void rowPressed(QMouseEvent* event, int row);
    void rowDoubleClicked(QMouseEvent* event, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
};
