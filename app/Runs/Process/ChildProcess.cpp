#include "Runs/Process/ChildProcess.h"

#include "platform/ChildProcessGroups.h"

#include <algorithm>

namespace krel {

namespace {

// The interrupt of a running child as the cancel action of its monitor and stop, removed on return.
class CancelHook {
public:
    CancelHook(const std::array<std::shared_ptr<JobMonitor>, 2>& cancelers, const std::function<void()>& interrupt)
        : cancelers_(cancelers)
    {
        bool canceled = false;
        for (const auto& canceler : cancelers_) {
            if (canceler) {
                canceler->setCancelationAction(interrupt);
                canceled = canceled || canceler->isCanceled();
            }
        }
        // A cancel that came before the action existed; the runner signals the child once it starts.
        if (canceled)
            interrupt();
    }
    CancelHook(const CancelHook&) = delete;
    ~CancelHook()
    {
        for (const auto& canceler : cancelers_)
            if (canceler)
                canceler->setCancelationAction(nullptr);
    }

private:
    const std::array<std::shared_ptr<JobMonitor>, 2>& cancelers_;
};

} // namespace

ChildProcess::ChildProcess(BtProcess::Command command, std::shared_ptr<JobMonitor> monitor,
                           std::shared_ptr<JobMonitor> stop)
    : command_(std::move(command)), cancelers_{std::move(monitor), std::move(stop)}
{
}

bool ChildProcess::cancelRequested() const
{
    return std::any_of(cancelers_.begin(), cancelers_.end(),
                       [](const auto& canceler) { return canceler && canceler->isCanceled(); });
}

GitResult<BtProcess::Output> ChildProcess::run(const BtProcess::OnLine& onLine) const
{
    // Canceled before it started: a quick child could otherwise end before the cancel reaches it.
    if (cancelRequested())
        return ResultError(ResultError::Kind::canceled);
    const BtProcess process(command_);
    GitResult<BtProcess::Output> ended = [&]() -> GitResult<BtProcess::Output> {
        // Nothing to stream and nothing that could cancel: the cheaper collecting runner.
        if (!onLine && !cancelers_[0] && !cancelers_[1])
            return process.collect();
        BtProcess::Output output;
        const BtProcess::OnLine collect = [&output](BtProcess::Stream stream, QByteArrayView line) {
            (stream == BtProcess::Stream::out ? output.out : output.err).append(line);
        };
        GitResult<int> status = [&] {
            const CancelHook hook(cancelers_, process.interrupter());
            return process.stream(onLine ? onLine : collect);
        }();
        if (!status.ok())
            return status.error();
        output.status = status.value();
        return output;
    }();
    // Quitting interrupts every child: that ends its run as a cancel would, not as a failure.
    if (ended.ok() && ended.value().status != 0 && (cancelRequested() || ChildProcessGroups::signalledAll()))
        return ResultError(ResultError::Kind::canceled);
    return ended;
}

} // namespace krel
