/*
 * Runs a command to its end and gathers what it prints. run_collecting() starts the child, pump()
 * serves its three pipes from one poll loop until all are closed, and only then is the child
 * reaped. Waiting first could hang, with the child stuck on a full pipe that nobody reads.
 */
#include "process/collecting_run.h"
#include "process/child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace bt::process {

namespace {

// Owns one descriptor; -1 means closed, and pump() uses that as its loop condition.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

Status pump(ChildProcess& child, std::string_view input, CollectedOutput& output)
{
    Fd in(child.take_stdin()), out(child.take_stdout()), err(child.take_stderr());
    // A blocking write of a large input could stall here while the child itself waits for us to
    // read its output.
    if (in.get() >= 0)
        ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) | O_NONBLOCK);
    size_t written = 0;
    char buffer[65536];
    while (in.get() >= 0 || out.get() >= 0 || err.get() >= 0) {
        // poll() skips negative descriptors and reports no events for them, so closed streams can
        // stay in the array.
        pollfd fds[3] = {{in.get(), POLLOUT, 0}, {out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return Error(system_error(errno));
        }
        if (fds[0].revents) {
            const ssize_t n = ::write(in.get(), input.data() + written, input.size() - written);
            // A child that stops reading (git refusing on a locked index) answers with its exit
            // status and error text, which say more than the broken pipe.
            if (n < 0 && errno == EPIPE)
                in.close();
            else if (n < 0 && errno != EINTR && errno != EAGAIN)
                return Error(system_error(errno));
            // A write may take only part: if 65536 of 100000 bytes go out, the next round sends
            // the other 34464.
            if (n > 0)
                written += size_t(n);
            // Closing tells the child that its input is complete; one that reads to the end would
            // otherwise wait forever.
            if (in.get() >= 0 && written == input.size())
                in.close();
        }
        for (int i = 1; i < 3; ++i) {
            // Any event counts, not just POLLIN: a hang-up must lead to the read that returns 0
            // and closes the stream.
            if (!fds[i].revents)
                continue;
            Fd& fd = i == 1 ? out : err;
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return Error(system_error(errno));
            if (n == 0)
                fd.close();
            else if (n > 0)
                (i == 1 ? output.out : output.err).append(buffer, size_t(n));
        }
    }
    return success();
}

} // namespace

Result<CollectedOutput> run_collecting(const Command& command)
{
    const std::string context = "run '" + command.text() + "'";
    auto started = ChildProcess::start(command);
    if (!started)
        return std::move(started).error().context(context);
    ChildProcess& child = *started;
    CollectedOutput output;
    // If this returns early, the destructor of `started` still waits for the child.
    BT_TRY(pump(child, command.input.value_or(std::string()), output).context(context));
    auto code = child.reap();
    if (!code)
        return std::move(code).error().context(context);
    // A non-zero exit is a result, not an error; callers must check it.
    output.exitCode = *code;
    return output;
}

} // namespace bt::process
