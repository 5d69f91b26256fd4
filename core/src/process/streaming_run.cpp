#include "process/streaming_run.h"
#include "process/child_process.h"

#include <cerrno>
#include <thread>
#include <unistd.h>

namespace bt::process {

namespace {

class ReaderThread {
public:
    ReaderThread(int fd, uint8_t stream, OutputReader::Framing framing, std::shared_ptr<OutputSink> sink)
        : thread_([this, reader = std::make_shared<OutputReader>(fd, stream, framing, std::move(sink))] {
              result_ = reader->run();
          })
    {
    }
    ReaderThread(const ReaderThread&) = delete;
    ~ReaderThread() { (void)join(); }
    Status join()
    {
        if (thread_.joinable())
            thread_.join();
        return result_;
    }

private:
    Status result_ = success();
    std::thread thread_;
};

Status write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error(system_error(errno));
        }
        bytes.remove_prefix(size_t(n));
    }
    return success();
}

} // namespace

Result<int> run_streaming(const Command& command, std::shared_ptr<OutputSink> sink,
                         const std::shared_ptr<KillSwitch>& killSwitch)
{
    const std::string context = "run process '" + command.text() + "'";
    auto started = ChildProcess::start(command);
    if (!started)
        return std::move(started).error().context(context);
    ChildProcess& child = *started;
    killSwitch->attach(child.pid());

    // Declared in this order so that, on every path, both readers are joined before we return.
    ReaderThread out(child.take_stdout(), 0, OutputReader::Framing::Lf, sink);
    ReaderThread err(child.take_stderr(), 1, OutputReader::Framing::CrLf, sink);

    Status written = success();
    if (const int in = child.take_stdin(); in >= 0) {
        written = write_all(in, *command.input);
        ::close(in);
    }
    Status outRead = out.join();
    Status errRead = err.join();
    Status exited = child.wait_for_exit();
    killSwitch->detach();
    bool signaled = false;
    auto code = child.reap(&signaled);

    for (Status* step : {&written, &outRead, &errRead, &exited})
        if (!step->ok())
            return std::move(*step).error().context(context);
    if (!code)
        return std::move(code).error().context(context);
    if (signaled && killSwitch->killed())
        return Error::canceled();
    return *code;
}

} // namespace bt::process
