#pragma once

#include "Jobs/JobMonitor.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace krel {

// A named unit of slow work with its monitor; run by a JobQueue on a worker thread.
class Job {
public:
    enum class Status { pending, running, finished };
    using Clock = std::chrono::system_clock;
    using Action = std::function<void(const std::shared_ptr<JobMonitor>&)>;

    // Flag bits.
    static constexpr uint8_t logged = 1;     // enters the job log; the activity window lists it
    static constexpr uint8_t activatable = 2; // may become the window's active job
    static constexpr uint8_t shownAtOnce = 4; // active while running and briefly after a message
    static constexpr uint8_t background = 8; // listed under "Background", not "User"
    // What stopping it leaves: a remote that took part of what was sent, or remote branches read in
    // part; a job with neither leaves its local work half done.
    static constexpr uint8_t sendsToRemote = 16;
    static constexpr uint8_t fetchesFromRemote = 32;
    // Its warnings stay in the activity log: staging a file git converts line endings of would
    // otherwise bring an alert on every click.
    static constexpr uint8_t warningsLoggedOnly = 64;
    // What an operation the user started and waits for usually is.
    static constexpr uint8_t foreground = logged | activatable | shownAtOnce;

    Job(QString name, uint8_t flags, Action action);

    int id() const { return id_; }
    const QString& name() const { return name_; }
    uint8_t flags() const { return flags_; }
    const std::shared_ptr<JobMonitor>& monitor() const { return monitor_; }
    // The folder of the repository it works on, as its queue's tab showed when it was scheduled.
    QString repository() const;
    void setRepository(const QString& folder);
    void run() { action_(monitor_); }

    Status status() const;
    // Stamps the start or finish time on the change into running or finished.
    void setStatus(Status status);
    std::optional<Clock::time_point> startTime() const;
    std::optional<Clock::time_point> finishTime() const;

private:
    mutable std::mutex mutex_;
    const int id_;
    const QString name_;
    const uint8_t flags_;
    const Action action_;
    const std::shared_ptr<JobMonitor> monitor_ = std::make_shared<JobMonitor>();
    Status status_ = Status::pending;
    QString repository_;
    std::optional<Clock::time_point> startTime_;
    std::optional<Clock::time_point> finishTime_;
};

} // namespace krel
