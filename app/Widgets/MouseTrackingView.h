#pragma once

#include <QWidget>

#include <functional>

// The root of a hover popover (a Qt::Popup): tells its opener when the pointer leaves it after
// having entered, so that the opener can close it.
class MouseTrackingView : public QWidget {
    Q_OBJECT
public:
    explicit MouseTrackingView(QWidget* parent = nullptr);

    std::function<void()> onMouseExited;
    bool isHovered() const { return hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};
