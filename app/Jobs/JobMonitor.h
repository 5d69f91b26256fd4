#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace krel {

enum class JobMonitorState { inProgress, succeeded, failed, canceled };

// The channel between running work and whoever watches or steers it: progress, message,
// outcome, collected output, the cancel action, and a signal for progress. Every member takes
// the lock for its whole duration; the cancel action runs under it and must not call back into
// the monitor. Watchers on other threads get progressChanged() queued.
class JobMonitor : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // For git runs that belong to no job; its output only grows.
    static const std::shared_ptr<JobMonitor>& shared();

    std::optional<double> progress() const;
    std::optional<QString> progressMessage() const;
    JobMonitorState state() const;
    bool isCanceled() const { return state() == JobMonitorState::canceled; }
    QString output() const;
    // git's "warning:" and "hint:" lines in the output, in order: what git said about a run it
    // still finished.
    QStringList gitWarnings() const;

    Action cancelationAction() const;
    void setCancelationAction(Action action);

    void cancel();
    // Changes only the outcome, for a failed git run.
    void setState(JobMonitorState state);
    void fail(const QString& message);
    void succeed(const QString& message);
    void update(double progress, const QString& message, JobMonitorState state);
    // update(), unless the job was cancelled: a cancel is never undone by a later step. False
    // when cancelled.
    bool updateUnlessCanceled(double progress, const QString& message, JobMonitorState state);
    void appendOutput(const QString& text);
    // Two texts appended in one step, so no other output lands between them.
    void appendOutputs(const QString& first, const QString& second);
    // True when the chunk held a progress line ("Receiving objects:  45% …") and the monitor took it.
    bool updateProgress(const QString& gitOutput);
    void appendCommandLine(const QString& program, const std::optional<QStringList>& arguments);

    // The displayed form of a command line, credentials hidden.
    static QString commandLine(const QString& program, const std::optional<QStringList>& arguments);

signals:
    // update() set new progress; emitted after the monitor's lock is released.
    void progressChanged();

private:
    // False, and nothing changed, when `unlessCanceled` finds the job cancelled.
    bool update(double progress, const QString& message, JobMonitorState state, bool notify,
                bool unlessCanceled = false);

    mutable std::mutex mutex_;
    std::optional<double> progress_;
    std::optional<QString> message_;
    JobMonitorState state_ = JobMonitorState::inProgress;
    QString output_;
    Action cancelationAction_;
};

} // namespace krel
