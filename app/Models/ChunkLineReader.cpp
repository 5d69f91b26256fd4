/*
 * Turns the bytes of a descriptor into decoded lines. nextLine() serves lines from the buffer
 * until findDelimiter() finds none, then drops the served bytes, reads one more chunk and searches
 * again. The reader owns the descriptor and closes it when destroyed; rewind() lets reading go on
 * after an end.
 */
#include "Models/ChunkLineReader.h"
#include "Models/OutputText.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace krel {

ChunkLineReader::ChunkLineReader(int fd, qsizetype chunkSize, Delimiters delimiters, bool keepDelimiter)
    : fd_(fd), chunkSize_(chunkSize), delimiters_(delimiters), keepDelimiter_(keepDelimiter)
{
    buffer_.reserve(chunkSize);
}

ChunkLineReader::~ChunkLineReader() { close(); }

void ChunkLineReader::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ChunkLineReader::rewind()
{
    buffer_.clear();
    start_ = 0;
    searched_ = 0;
    atEof_ = false;
}

qsizetype ChunkLineReader::findDelimiter() const
{
    const char* data = buffer_.constData();
    const qsizetype from = std::max(start_, searched_);
    const qsizetype length = buffer_.size() - from;
    const void* lf = std::memchr(data + from, '\n', size_t(length));
    qsizetype at = lf ? static_cast<const char*>(lf) - data : -1;
    if (delimiters_ == Delimiters::carriageReturnOrLineFeed) {
        // Searching only up to the line feed finds the earlier of the two: in "ab\rcd\n" the feed
        // is at 5, the return at 2.
        const void* cr = std::memchr(data + from, '\r', size_t(lf ? at - from : length));
        if (cr)
            at = static_cast<const char*>(cr) - data;
    }
    return at;
}

std::optional<QString> ChunkLineReader::nextLine()
{
    while (!atEof_) {
        if (const qsizetype at = findDelimiter(); at >= 0) {
            const QByteArrayView line(buffer_.constData() + start_, (keepDelimiter_ ? at + 1 : at) - start_);
            start_ = at + 1;
            return OutputText::decode(line);
        }
        // Only the unfinished line is kept before reading more.
        buffer_.remove(0, start_);
        start_ = 0;
        // The remainder was just searched in vain, so the next search starts at the new bytes.
        searched_ = buffer_.size();
        const qsizetype old = buffer_.size();
        buffer_.resize(old + chunkSize_);
        ssize_t n = -1;
        // A closed descriptor leaves n at -1, which ends the stream like a read error.
        if (fd_ >= 0)
            while ((n = ::read(fd_, buffer_.data() + old, size_t(chunkSize_))) < 0 && errno == EINTR) {
            }
        buffer_.resize(old + std::max<qsizetype>(n, 0));
        if (n <= 0) {
            atEof_ = true;
            if (!buffer_.isEmpty()) {
                const QByteArray rest = buffer_;
                rewind();
                // rewind() has cleared the end mark too; without it the next call would read
                // again.
                atEof_ = true;
                return OutputText::decode(rest);
            }
        }
    }
    return std::nullopt;
}

} // namespace krel
