#pragma once

#include <QWidget>

namespace krel {

// The root of a hover popover, a window that takes neither the pointer nor the keys: tells its
// opener when the pointer leaves it after having entered, so that the opener can close it.
class MouseTrackingView : public QWidget {
    Q_OBJECT
public:
    explicit MouseTrackingView(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    // Shows the view next to `anchor` (global coordinates) on the preferred side, or on the
    // opposite side when the screen has no room there, kept on the screen.
    void showBeside(const QRect& anchor, Qt::Edge preferredEdge);

signals:
    void mouseExited();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace krel
