/*
 * Paints a three-quarter arc that makes one turn every 900 ms until it is stopped. An endless
 * animation runs the angle from 0 to 360, and each step stores it and asks for a repaint.
 */
#include "Widgets/Views/BusyIndicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace krel {

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent), rotation_(new QVariantAnimation(this))
{
    rotation_->setStartValue(0);
    rotation_->setEndValue(360);
    rotation_->setDuration(900);
    rotation_->setLoopCount(-1);
    connect(rotation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toInt();
        update();
    });
}

void BusyIndicator::startAnimation()
{
    if (!isAnimating())
        rotation_->start();
}

void BusyIndicator::stopAnimation()
{
    rotation_->stop();
}

void BusyIndicator::setRunning(bool running)
{
    setVisible(running);
    if (running)
        startAnimation();
    else
        stopAnimation();
}

bool BusyIndicator::isAnimating() const
{
    return rotation_->state() == QAbstractAnimation::Running;
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is kept a pixel inside the widget, as half the pen's width falls outside it: 12
    // by 12 gives a side of 10.
    const int side = std::min(width(), height()) - 2;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(palette().color(QPalette::WindowText), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Angles are in sixteenths of a degree and grow counterclockwise, so the minus makes the arc
    // turn clockwise: at 90 it starts at -1440.
    painter.drawArc(circle, -angle_ * 16, 270 * 16);
}

} // namespace krel
