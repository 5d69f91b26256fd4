/*
 * Records error messages through a single sink that every capture shares. The constructor empties
 * the sink and switches it on, and the destructor switches it off, so two captures alive at once
 * would disturb each other.
 */
#include "LogCapture.h"

namespace krel::test {

struct LogCapture::Sink : LogDestination {
    mutable QMutex mutex;
    bool active = false;
    QStringList lines;

    void write(LogLevel level, const QString&, const QString&, const QString&, int, const QString& message) override
    {
        QMutexLocker lock(&mutex);
        if (active && level >= LogLevel::Error)
            lines.append(message);
    }
};


LogCapture::LogCapture()
{
    // A static local registers the sink once per process, so later captures add no further
    // destinations.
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

LogCapture::~LogCapture()
{
    QMutexLocker lock(&sink_->mutex);
    sink_->active = false;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&sink_->mutex);
    return sink_->lines;
}

} // namespace krel::test
