#pragma once

#include <QWidget>

namespace krel {

// The root of a hover popover (a Qt::Popup): tells its opener when the pointer leaves it after
// having entered, so that the opener can close it.
class MouseTrackingView : public QWidget {
    Q_OBJECT
public:
    explicit MouseTrackingView(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }

signals:
    void mouseExited();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace krel
