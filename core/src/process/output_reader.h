#pragma once

#include "bt.h"
#include "utils/result.h"

#include <memory>
#include <mutex>
#include <vector>

namespace bt::process {

// The callback of one streaming run, shared by its two readers; one call at a time.
class OutputSink {
public:
    OutputSink(BtProcessOutputCallback callback, void* context) : callback_(callback), context_(context) {}
    void deliver(uint8_t stream, const uint8_t* data, size_t len);

private:
    std::mutex mutex_;
    BtProcessOutputCallback callback_;
    void* context_;
};

// Reads one pipe to its end and hands each line, with its terminator, to the sink. Standard
// output ends lines at LF; standard error also at CR, keeping a CR LF pair together when both
// are in the buffer. Once `stopFd` is readable the reader ends as at the end of its pipe, which
// another process may hold open for as long as it lives.
class OutputReader {
public:
    enum class Framing { Lf, CrLf };
    OutputReader(int fd, int stopFd, uint8_t stream, Framing framing, std::shared_ptr<OutputSink> sink);
    OutputReader(const OutputReader&) = delete;
    ~OutputReader();

    Status run();

private:
    // Gathers the next line into line_; false at the end of the stream with nothing pending.
    Result<bool> gather_line();
    size_t terminator_end(size_t from) const; // past the terminator, or 0 when none

    int fd_;
    int stopFd_;
    uint8_t stream_;
    Framing framing_;
    std::shared_ptr<OutputSink> sink_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t fill_ = 0;
    std::vector<uint8_t> line_;
};

} // namespace bt::process
