#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// While it lives, raises `longest` to the longest time the event loop went without a turn: a
// 1 ms timer notes how late each tick comes after the previous one. Given `busyOfLongest`, it also
// keeps how much of that longest stall the GUI thread spent on a core: work of its own, as
// against waiting for a core on a loaded machine.
class GuiStallMeter {
public:
    explicit GuiStallMeter(qint64& longest, double* busyOfLongest = nullptr)
        : longest_(longest), busyOfLongest_(busyOfLongest), busyAtTick_(threadCpuMs())
    {
        sinceTick_.start();
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { noteTick(); });
        ticker_.start();
    }
    ~GuiStallMeter()
    {
        ticker_.stop();
        noteTick();
    }
    GuiStallMeter(const GuiStallMeter&) = delete;
    GuiStallMeter& operator=(const GuiStallMeter&) = delete;

private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void noteTick()
    {
        const qint64 stall = sinceTick_.restart();
        const double busy = threadCpuMs();
        if (stall > longest_) {
            longest_ = stall;
            if (busyOfLongest_)
                *busyOfLongest_ = busy - busyAtTick_;
        }
        busyAtTick_ = busy;
    }

    qint64& longest_;
    double* busyOfLongest_;
    double busyAtTick_;
    QElapsedTimer sinceTick_;
    QTimer ticker_;
};
