#include "Models/ChildProcess.h"

namespace krel {

namespace {

// The interrupt of a running child as the cancel action of its monitor and token, removed on return.
class CancelHook {
public:
    CancelHook(const std::shared_ptr<JobMonitor>& monitor, const std::shared_ptr<CancelationToken>& token,
               const std::function<void()>& interrupt)
        : monitor_(monitor), token_(token)
    {
        if (monitor_)
            monitor_->setCancelationAction(interrupt);
        if (token_)
            token_->setCancelationAction(interrupt);
        // A cancel that came before the action existed; the runner signals the child once it starts.
        if ((monitor_ && monitor_->state() == JobMonitorState::canceled) || (token_ && token_->isCanceled()))
            interrupt();
    }
    CancelHook(const CancelHook&) = delete;
    ~CancelHook()
    {
        if (monitor_)
            monitor_->setCancelationAction(nullptr);
        if (token_)
            token_->setCancelationAction(nullptr);
    }

private:
    const std::shared_ptr<JobMonitor>& monitor_;
    const std::shared_ptr<CancelationToken>& token_;
};

} // namespace

ChildProcess::ChildProcess(BtProcess::Command command, std::shared_ptr<JobMonitor> monitor,
                           std::shared_ptr<CancelationToken> token)
    : command_(std::move(command)), monitor_(std::move(monitor)), token_(std::move(token))
{
}

bool ChildProcess::cancelRequested() const
{
    return (monitor_ && monitor_->state() == JobMonitorState::canceled) || (token_ && token_->isCanceled());
}

GitResult<BtProcess::Output> ChildProcess::run(const BtProcess::OnLine& onLine) const
{
    // Canceled before it started: a quick child could otherwise end before the cancel reaches it.
    if (cancelRequested())
        return ResultError(ResultError::Kind::canceled);
    const BtProcess process(command_);
    // Nothing to stream and nothing that could cancel: the cheaper collecting runner.
    if (!onLine && !monitor_ && !token_)
        return process.collect();

    BtProcess::Output output;
    const BtProcess::OnLine collect = [&output](BtProcess::Stream stream, QByteArrayView line) {
        (stream == BtProcess::Stream::out ? output.out : output.err).append(line);
    };
    GitResult<int> status = [&] {
        const CancelHook hook(monitor_, token_, process.interrupter());
        return process.stream(onLine ? onLine : collect);
    }();
    if (!status.ok())
        return status.error();
    output.status = status.value();
    if (output.status != 0 && cancelRequested())
        return ResultError(ResultError::Kind::canceled);
    return output;
}

} // namespace krel
