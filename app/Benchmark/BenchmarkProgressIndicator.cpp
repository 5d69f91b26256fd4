/*
 * Draws a bar in proportion to its value and repaints when the value or the maximum changes.
 */
#include "Benchmark/BenchmarkProgressIndicator.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace krel {

BenchmarkProgressIndicator::BenchmarkProgressIndicator(QWidget* parent)
    : QWidget(parent), color(palette().color(QPalette::Highlight))
{
    setFixedHeight(6);
}

void BenchmarkProgressIndicator::setValue(double value)
{
    value_ = value;
    update();
}

void BenchmarkProgressIndicator::setMaxValue(double maxValue)
{
    maxValue_ = maxValue;
    update();
}

void BenchmarkProgressIndicator::paintEvent(QPaintEvent*)
{
    // A maximum of zero or less draws nothing and keeps the division below valid.
    if (maxValue_ <= 0)
        return;
    // Values outside the range are cut to it: 250 of 200 fills the whole width.
    const double share = std::clamp(value_ / maxValue_, 0.0, 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 0, width() * share, height()), 2, 2);
    painter.fillPath(bar, color);
}

} // namespace krel
