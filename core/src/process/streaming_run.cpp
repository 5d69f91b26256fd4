#include "process/streaming_run.h"

#include "process/pipe.h"
#include "process/child_process.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace bt::process {

namespace {

// How long an interrupted child may take to clean up and end before its group is killed.
constexpr std::chrono::seconds interruptGrace{5};
// How long the readers may go on after the child's exit: a process it left behind (an ssh
// master connection, a daemon a hook started) may hold the pipes open for as long as it lives.
constexpr std::chrono::seconds readerLimit{10};

// A thread the system refuses (too many threads, no memory for its stack) fails the run; an
// exception from std::thread would end the application.
template <class Body>
Status start_thread(std::thread& slot, Body&& body)
{
    try {
        slot = std::thread(std::forward<Body>(body));
        return success();
    } catch (const std::system_error& error) {
        return Error(std::string("cannot start a thread: ") + error.what());
    }
}

// Kills the group of an interrupted child that outlives the grace, whatever the run is waiting
// for meanwhile (its input, its exit or its output). Detaches the group when it goes.
class Escalation {
public:
    explicit Escalation(std::shared_ptr<KillSwitch> killSwitch) : killSwitch_(std::move(killSwitch)) {}
    Escalation(const Escalation&) = delete;
    Status start(pid_t group)
    {
        return start_thread(thread_, [switch_ = killSwitch_, group] { switch_->escalate(group, interruptGrace); });
    }
    ~Escalation() { end(); }
    // The child has ended; call while it is unreaped.
    void end()
    {
        killSwitch_->detach();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::shared_ptr<KillSwitch> killSwitch_;
    std::thread thread_;
};

// Both readers of a run, which can be waited for with a limit and then stopped.
class Readers {
public:
    explicit Readers(Pipe& stop) : stop_(stop) {}
    Readers(const Readers&) = delete;
    // A reader that cannot start fails the run; the one already started is stopped and joined
    // with the readers.
    Status start(ChildProcess& child, const std::shared_ptr<OutputSink>& sink)
    {
        const auto reader = [this, &sink](int fd, int stream, OutputReader::Framing framing, Status& slot) {
            return [this, &slot, reader = std::make_shared<OutputReader>(fd, stop_.read, stream, framing, sink)] {
                finished(slot, reader->run());
            };
        };
        running_ = 2;
        Status started = start_thread(out_, reader(child.take_stdout(), 0, OutputReader::Framing::Lf, outResult_));
        if (started.ok())
            started = start_thread(err_, reader(child.take_stderr(), 1, OutputReader::Framing::CrLf, errResult_));
        if (!started.ok()) {
            std::lock_guard lock(mutex_);
            running_ -= out_.joinable() ? 1 : 2;
        }
        return started;
    }
    ~Readers()
    {
        stop_.close_write();
        (void)join();
    }

    // False when `limit` passed first; the readers then stop, handing on what they hold.
    bool finish_within(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, limit, [this] { return running_ == 0; }))
            return true;
        lock.unlock();
        stop_.close_write();
        return false;
    }

    // The first failure of the two.
    Status join()
    {
        for (std::thread* thread : {&out_, &err_})
            if (thread->joinable())
                thread->join();
        return outResult_.ok() ? errResult_ : outResult_;
    }

private:
    void finished(Status& slot, Status result)
    {
        std::lock_guard lock(mutex_);
        slot = std::move(result);
        --running_;
        ended_.notify_all();
    }

    // Its write end closed tells the readers to stop.
    Pipe& stop_;
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
    Status outResult_ = success();
    Status errResult_ = success();
    std::thread out_;
    std::thread err_;
};

Status write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The child stopped reading: its exit status and error text tell why.
            if (errno == EPIPE)
                return success();
            return Error(system_error(errno));
        }
        bytes.remove_prefix(size_t(n));
    }
    return success();
}

} // namespace

Result<StreamingExit> run_streaming(const Command& command, std::shared_ptr<OutputSink> sink,
                                   const std::shared_ptr<KillSwitch>& killSwitch)
{
    const std::string context = "run process '" + command.text() + "'";
    Pipe stop;
    if (!stop.open())
        return Error(system_error(errno)).context(context);
    auto started = ChildProcess::start(command);
    if (!started)
        return std::move(started).error().context(context);
    ChildProcess& child = *started;
    killSwitch->attach(child.pid());

    // Declared in this order so that, on every path, both readers are joined and the group is
    // detached before the child is reaped.
    Escalation escalation(killSwitch);
    Readers readers(stop);
    Status threads = escalation.start(child.pid());
    if (threads.ok())
        threads = readers.start(child, sink);
    if (!threads.ok()) {
        // Nothing would read its output or wait for it: it ends before it is reaped.
        (void)killSwitch->kill();
        return std::move(threads).error().context(context);
    }

    Status written = success();
    if (const int in = child.take_stdin(); in >= 0) {
        written = write_all(in, *command.input);
        ::close(in);
    }
    Status exited = child.wait_for_exit();
    StreamingExit result;
    result.outputCutOff = !readers.finish_within(readerLimit);
    Status read = readers.join();
    escalation.end();
    bool signaled = false;
    auto code = child.reap(&signaled);

    for (Status* step : {&written, &read, &exited})
        if (!step->ok())
            return std::move(*step).error().context(context);
    if (!code)
        return std::move(code).error().context(context);
    // Ended by the signal a cancel sent; any other signal is a failure the caller must see.
    if (signaled && killSwitch->sent(*code - 128))
        return Error::canceled();
    result.exitCode = *code;
    return result;
}

} // namespace bt::process
