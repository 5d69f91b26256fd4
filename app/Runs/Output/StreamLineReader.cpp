/*
 * Reads a descriptor in chunks into one buffer and cuts lines from it. nextLine() first serves
 * what is buffered and reads only when no full line is left. The reader owns the descriptor and
 * closes it once.
 */
#include "Runs/Output/StreamLineReader.h"
#include "Runs/Process/OutputText.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace krel {

StreamLineReader::StreamLineReader(int fd, qsizetype chunkSize) : fd_(fd), chunkSize_(chunkSize)
{
    buffer_.reserve(chunkSize);
}

StreamLineReader::~StreamLineReader() { close(); }

void StreamLineReader::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void StreamLineReader::rewind()
{
    // The descriptor's position stays where it is; a caller that wants another place must seek.
    buffer_.clear();
    start_ = 0;
    searched_ = 0;
    atEof_ = false;
}

qsizetype StreamLineReader::findDelimiter() const
{
    const char* data = buffer_.constData();
    // After a line is returned, start_ may lie beyond searched_; after a read, searched_ skips the
    // old bytes already found to hold no line feed.
    const qsizetype from = std::max(start_, searched_);
    const qsizetype length = buffer_.size() - from;
    const void* lf = std::memchr(data + from, '\n', size_t(length));
    return lf ? static_cast<const char*>(lf) - data : -1;
}

std::optional<QString> StreamLineReader::nextLine()
{
    while (!atEof_) {
        if (const qsizetype at = findDelimiter(); at >= 0) {
            const QByteArrayView line(buffer_.constData() + start_, at - start_);
            start_ = at + 1;
            return OutputText::decode(line);
        }
        // Only the unfinished line is kept before reading more.
        buffer_.remove(0, start_);
        start_ = 0;
        searched_ = buffer_.size();
        const qsizetype old = buffer_.size();
        buffer_.resize(old + chunkSize_);
        ssize_t n = -1;
        if (fd_ >= 0)
            while ((n = ::read(fd_, buffer_.data() + old, size_t(chunkSize_))) < 0 && errno == EINTR) {
            }
        // Drops the unused room; an error (-1) counts as the end, like 0.
        buffer_.resize(old + std::max<qsizetype>(n, 0));
        if (n <= 0) {
            atEof_ = true;
            if (!buffer_.isEmpty()) {
                const QByteArray rest = buffer_;
                rewind();
                // rewind() cleared the flag. Set again, it makes the next call return nothing:
                // "a\nb" gives "a", "b", then the end.
                atEof_ = true;
                return OutputText::decode(rest);
            }
        }
    }
    return std::nullopt;
}

} // namespace krel
