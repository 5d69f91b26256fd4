/*
 * Registers a destination with the global logger and takes it out again on destruction. Logger and
 * capture share that destination, and its mutex guards the list of lines, so logging and reading
 * may happen on different threads.
 */
#pragma once

// Collects the lines the application-wide logger writes while the object lives.

#include "platform/Log.h"

#include <QMutex>
#include <QStringList>

#include <memory>

namespace krel::test {

class LogCapture {
public:
    struct Line {
        LogLevel level;
        QString prefix, function, file;
        int line;
        QString message;
    };

    explicit LogCapture(LogLevel level = LogLevel::Verbose)
        : destination_(std::make_shared<Destination>())
    {
        // Set before registration, so that no line is handled under another level.
        destination_->outputLevel = level;
        Logger::instance().addDestination(destination_);
    }
    ~LogCapture() { Logger::instance().removeDestination(destination_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy made under the lock; the caller can walk through it while logging continues.
    QList<Line> lines() const
    {
        QMutexLocker lock(&destination_->mutex);
        return destination_->lines;
    }
    // Matches exactly this level, not the more or less severe ones.
    QStringList messages(LogLevel level) const
    {
        QStringList result;
        for (const auto& l : lines())
            if (l.level == level)
                result << l.message;
        return result;
    }
    void clear()
    {
        QMutexLocker lock(&destination_->mutex);
        destination_->lines.clear();
    }

private:
    struct Destination : LogDestination {
        QMutex mutex;
        QList<Line> lines;
        void write(LogLevel level, const QString& prefix, const QString& function, const QString& file, int line,
                   const QString& message) override
        {
            QMutexLocker lock(&mutex);
            lines.append({level, prefix, function, file, line, message});
        }
    };
    std::shared_ptr<Destination> destination_;
};

} // namespace krel::test
