#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// While it lives, raises `longest` to the longest time the event loop went without a turn: a
// 1 ms timer notes how late each tick comes after the previous one.
class GuiStallMeter {
public:
    explicit GuiStallMeter(qint64& longest) : longest_(longest)
    {
        sinceTick_.start();
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { longest_ = std::max(longest_, sinceTick_.restart()); });
        ticker_.start();
    }
    ~GuiStallMeter()
    {
        ticker_.stop();
        longest_ = std::max(longest_, sinceTick_.elapsed());
    }
    GuiStallMeter(const GuiStallMeter&) = delete;
    GuiStallMeter& operator=(const GuiStallMeter&) = delete;

private:
    qint64& longest_;
    QElapsedTimer sinceTick_;
    QTimer ticker_;
};
