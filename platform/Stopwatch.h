#pragma once

#include <QString>

#include <chrono>

namespace krel {

// Measures a piece of work from its creation and logs it when it was slow.
class Stopwatch {
public:
    using Clock = std::chrono::steady_clock;
    explicit Stopwatch(QString target, Clock::time_point start = Clock::now());

    qint64 elapsedMilliseconds() const;
    // At debug level, when at least 200 ms on the main thread or 2000 ms elsewhere.
    void traceElapsedTime() const;
    // Always, at info level.
    void logElapsed() const;

    // "*" on the main thread, then the milliseconds in four columns, a blank and the target.
    static QString formatLine(qint64 milliseconds, bool onMainThread, const QString& target);
    static bool isSlow(qint64 milliseconds, bool onMainThread) { return milliseconds >= (onMainThread ? 200 : 2000); }

private:
    static bool onMainThread();
    Clock::time_point start_;
    QString target_;
};

} // namespace krel
