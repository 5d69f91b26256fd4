#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace krel {

// A thin bar in the accent colour over its track that animates towards each new value; moving backwards jumps.
// Reaching the maximum fades it out at the end of the animation.
class ThinProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ThinProgressIndicator(QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    void setProgress(double value);
    // Back to the minimum at once, not in progress.
    void reset();
    double value() const { return value_; }
    bool inProgress() const { return inProgress_; }
    bool isAnimating() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return QSize(100, 3); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setValue(double value);

    double minimum_ = 0, maximum_ = 100, value_ = 0;
    bool inProgress_ = false;
    QPointer<QVariantAnimation> animation_;
};

} // namespace krel
