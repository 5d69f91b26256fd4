#pragma once

#include <QWidget>

#include <functional>

class QKeyEvent;

// A container that offers shortcut key presses to a handler while the focus is inside it.
class KeyDownObservableView : public QWidget {
    Q_OBJECT
public:
    explicit KeyDownObservableView(QWidget* parent = nullptr);
    std::function<bool(QKeyEvent*)> handleKeyDown;

protected:
    bool event(QEvent* event) override;
};
