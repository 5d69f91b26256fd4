#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace krel {

// Cuts the bytes of a file descriptor into decoded lines ended by LF, without it (a CR stays
// inside the line), as they arrive. A read returns as soon as some bytes are there, so the chunk
// size bounds memory per read, not latency.
class StreamLineReader {
public:
    StreamLineReader(int fd, qsizetype chunkSize);
    StreamLineReader(const StreamLineReader&) = delete;
    ~StreamLineReader();

    // The next line, or nothing at the end of the stream.
    std::optional<QString> nextLine();
    void close();
    // Forgets buffered bytes and the end, to read on after the file has grown.
    void rewind();

private:
    qsizetype findDelimiter() const;

    int fd_;
    qsizetype chunkSize_;
    QByteArray buffer_;
    qsizetype start_ = 0;    // where the next line begins in buffer_
    qsizetype searched_ = 0; // bytes of buffer_ known to hold no delimiter
    bool atEof_ = false;
};

} // namespace krel
