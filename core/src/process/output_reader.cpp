/*
 * Splits the bytes of a pipe into lines and passes each line to a callback. run() loops over
 * gather_line(), which refills buffer_ when pos_ has caught up with fill_ and copies bytes to
 * line_ up to the position terminator_end() finds. Both positions outlive the call, so bytes left
 * after one line begin the next without another read.
 */
#include "process/output_reader.h"
#include "process/child_process.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace bt::process {

namespace {
constexpr size_t readSize = 8192;
}

void OutputSink::deliver(uint8_t stream, const uint8_t* data, size_t len)
{
    std::lock_guard lock(mutex_);
    callback_(context_, stream, data, len);
}

OutputReader::OutputReader(int fd, int stopFd, uint8_t stream, Framing framing, std::shared_ptr<OutputSink> sink)
    : fd_(fd), stopFd_(stopFd), stream_(stream), framing_(framing), sink_(std::move(sink)), buffer_(readSize)
{
}

OutputReader::~OutputReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Status OutputReader::run()
{
    for (;;) {
        line_.clear();
        BT_TRY_ASSIGN(bool more, gather_line());
        if (!more)
            return success();
        sink_->deliver(stream_, line_.data(), line_.size());
    }
}

size_t OutputReader::terminator_end(size_t from) const
{
    for (size_t i = from; i < fill_; ++i) {
        const uint8_t byte = buffer_[i];
        if (byte == '\n')
            return i + 1;
        // With "50%\r\n" in the buffer the pair ends one line; if the buffer ends after the CR,
        // the LF read next is handed on as a line of its own.
        if (byte == '\r' && framing_ == Framing::CrLf)
            return (i + 1 < fill_ && buffer_[i + 1] == '\n') ? i + 2 : i + 1;
    }
    return 0;
}

Result<bool> OutputReader::gather_line()
{
    for (;;) {
        if (pos_ == fill_) {
            pollfd fds[2] = {{stopFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return Error(system_error(errno));
            }
            // Stays 0 when the stop descriptor reports an event, so a stop takes the same path as
            // the end of the pipe.
            ssize_t n = 0;
            // The stop wins over more output: a process that keeps writing must not keep us.
            if (!fds[0].revents) {
                while ((n = ::read(fd_, buffer_.data(), buffer_.size())) < 0 && errno == EINTR) {
                }
                if (n < 0)
                    return Error(system_error(errno));
            }
            pos_ = 0;
            fill_ = size_t(n);
            // An unterminated last line still goes out; the next call starts with an empty line_,
            // meets the end again and returns false.
            if (n == 0)
                return !line_.empty();
        }
        const size_t end = terminator_end(pos_);
        const size_t stop = end ? end : fill_;
        line_.insert(line_.end(), buffer_.begin() + long(pos_), buffer_.begin() + long(stop));
        pos_ = stop;
        if (end)
            return true;
    }
}

} // namespace bt::process
