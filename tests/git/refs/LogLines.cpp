/*
 * Records messages of warning level and above through one sink shared by all instances. Creating
 * an instance clears the earlier lines and starts recording; destroying it stops recording, so
 * instances should not overlap.
 */
#include "LogLines.h"

namespace krel::test {

struct LogLines::Sink : LogDestination {
    mutable QMutex mutex;
    bool active = false;
    QStringList lines;

    void write(LogLevel level, const QString&, const QString&, const QString&, int, const QString& message) override
    {
        QMutexLocker lock(&mutex);
        if (active && level >= LogLevel::Warning)
            lines.append(message);
    }
};

LogLines::LogLines()
{
    // Runs once per process, so the logger gets a single destination.
    static const auto sink = [] {
        auto s = std::make_shared<Sink>();
        Logger::instance().addDestination(s);
        return s;
    }();
    sink_ = sink;
    QMutexLocker lock(&sink_->mutex);
    sink_->lines.clear();
    sink_->active = true;
}

LogLines::~LogLines()
{
    QMutexLocker lock(&sink_->mutex);
    sink_->active = false;
}

QStringList LogLines::lines() const
{
    QMutexLocker lock(&sink_->mutex);
    return sink_->lines;
}

} // namespace krel::test
