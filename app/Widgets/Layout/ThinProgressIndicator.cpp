/*
 * Draws progress as a filled part of a rounded track. setProgress animates from the shown value to
 * the target; each tick goes through setValue, which repaints, and paintEvent turns the value into
 * a width. Both setProgress and reset drop the current run before going on.
 */
#include "Widgets/Layout/ThinProgressIndicator.h"

#include <QPainter>
#include <QPainterPath>

namespace krel {

ThinProgressIndicator::ThinProgressIndicator(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ThinProgressIndicator::setRange(double minimum, double maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    update();
}

void ThinProgressIndicator::setValue(double value)
{
    value_ = value;
    update();
}

void ThinProgressIndicator::setProgress(double target)
{
    show();
    // Judged by the target, not the shown value: with a range of 0 to 100, a target of 100 clears
    // it while the bar still moves.
    inProgress_ = target != minimum_ && target != maximum_;
    if (animation_) {
        const double running = animation_->endValue().toDouble();
        animation_->stop();
        animation_->deleteLater();
        animation_ = nullptr;
        // With a run towards 80 under way, a target of 50 shows at once; with one towards 40, the
        // bar jumps to 40 and animates on to a target of 70.
        if (running > target) {
            setValue(target);
            return;
        }
        setValue(running);
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(value_);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setValue(v.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, target] {
        if (animation_ == animation)
            animation_ = nullptr;
        animation->deleteLater();
        if (target == maximum_)
            hide();
    });
    animation_ = animation;
    animation->start();
}

void ThinProgressIndicator::reset()
{
    if (animation_) {
        animation_->stop();
        animation_->deleteLater();
        animation_ = nullptr;
    }
    inProgress_ = false;
    setValue(minimum_);
}

void ThinProgressIndicator::paintEvent(QPaintEvent*)
{
    // Keeps a zero maximum out of the division below.
    if (maximum_ <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track shows the whole way, so that a bar just started reads as a bar.
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 2, 2);
    QColor groove = palette().color(QPalette::WindowText);
    groove.setAlphaF(0.15);
    painter.fillPath(track, groove);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, value_ / maximum_ * width(), height()), 2, 2);
    painter.fillPath(bar, palette().color(QPalette::Highlight));
}

} // namespace krel
