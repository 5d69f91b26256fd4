#pragma once

#include <QTableView>

class QMouseEvent;
class QKeyEvent;

namespace krel {

// A table that lets its owner take clicks, double clicks and keys. A click on a row goes to the
// receivers of rowPressed (or rowDoubleClicked) instead of the table's own selection handling
// while any is connected.
class InputEventHandlerTableView : public QTableView {
    Q_OBJECT
public:
    explicit InputEventHandlerTableView(QWidget* parent = nullptr);

signals:
    // A key before the view handles it; a receiver that takes it sets `*taken`.
    void keyPressed(QKeyEvent* event, bool* taken);
    void rowPressed(QMouseEvent* event, int row);
    void rowDoubleClicked(QMouseEvent* event, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace krel
