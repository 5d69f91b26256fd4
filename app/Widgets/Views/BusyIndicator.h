#pragma once

#include <QWidget>

class QVariantAnimation;

namespace krel {

// A small spinning indicator for work of unknown length; it animates only while shown.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    // Shown and turning, or hidden and still.
    void setRunning(bool running);
    QSize sizeHint() const override { return QSize(12, 12); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* rotation_;
    int angle_ = 0;
};

} // namespace krel
