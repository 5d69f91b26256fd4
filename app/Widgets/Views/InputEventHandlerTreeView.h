#pragma once

#include <QTreeView>

class QKeyEvent;

namespace krel {

// An outline (or list) that reports clicks and double clicks on rows and hands keys to a closure.
// A double click on a row goes to the receivers of rowDoubleClicked instead of the view's own
// handling (no selection change, no expanding) while any is connected.
class InputEventHandlerTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit InputEventHandlerTreeView(QWidget* parent = nullptr);

signals:
    // A key before the view handles it; a receiver that takes it sets `*taken`.
    void keyPressed(QKeyEvent* event, bool* taken);
    // After the view's own handling of the press.
    void rowPressed(const QModelIndex& index);
    void rowDoubleClicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace krel
