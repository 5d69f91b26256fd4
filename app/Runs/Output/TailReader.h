#pragma once

#include "Jobs/JobMonitor.h"
#include "Jobs/WorkerTasks.h"

#include <QString>

#include <functional>
#include <memory>

namespace krel {

// Follows a file that another process keeps appending to, on a worker thread, and hands
// every new line to `fallback` until the monitor is cancelled.
class TailReader {
public:
    explicit TailReader(QString path) : path_(std::move(path)) {}
    TailReader(const TailReader&) = delete;
    ~TailReader();

    void start(std::shared_ptr<JobMonitor> cancel, std::function<void(const QString&)> fallback);
    // Waits until the tail has seen the cancel and closed the file.
    void join();

private:
    static void tail(const QString& path, const JobMonitor& cancel,
                     const std::function<void(const QString&)>& fallback);

    QString path_;
    WorkerTasks tail_;
};

} // namespace krel
