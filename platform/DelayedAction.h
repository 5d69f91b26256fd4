#pragma once

#include <QTimer>

#include <functional>
#include <optional>

namespace krel {

// Runs an action once a quiet period has passed after the last request, with the last request's
// parameter. Lives on the thread that schedules it; destroying it drops a pending run.
template<typename Parameter>
class DelayedAction {
public:
    DelayedAction(double delaySeconds, std::function<void(const Parameter&)> action)
        : action_(std::move(action))
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(int(delaySeconds * 1000));
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    void schedule(const Parameter& parameter)
    {
        parameter_ = parameter;
        timer_.start(); // restarts a pending timer
    }

    // Like schedule(), but a pending run keeps its time: a burst of requests runs the action at
    // most once per delay instead of never while the burst lasts.
    void scheduleIfIdle(const Parameter& parameter)
    {
        parameter_ = parameter;
        if (!timer_.isActive())
            timer_.start();
    }

    // Drops a pending run and its parameter.
    void cancel()
    {
        timer_.stop();
        parameter_.reset();
    }

    bool isPending() const { return timer_.isActive(); }
    const std::optional<Parameter>& parameter() const { return parameter_; }

private:
    void tick()
    {
        if (parameter_)
            action_(*parameter_);
    }

    std::function<void(const Parameter&)> action_;
    std::optional<Parameter> parameter_;
    QTimer timer_;
};

// The parameterless form.
template<>
class DelayedAction<void> {
public:
    DelayedAction(double delaySeconds, std::function<void()> action)
        : inner_(delaySeconds, [action = std::move(action)](const bool&) { action(); })
    {
    }
    void schedule() { inner_.schedule(true); }
    void scheduleIfIdle() { inner_.scheduleIfIdle(true); }
    bool isPending() const { return inner_.isPending(); }

private:
    DelayedAction<bool> inner_;
};

} // namespace krel
