#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace krel {

// Cuts the bytes of a file descriptor into decoded lines as they arrive. A read returns as soon
// as some bytes are there, so the chunk size bounds memory per read, not latency.
class ChunkLineReader {
public:
    enum class Delimiters { lineFeed, carriageReturnOrLineFeed };

    ChunkLineReader(int fd, qsizetype chunkSize, Delimiters delimiters, bool keepDelimiter);
    ChunkLineReader(const ChunkLineReader&) = delete;
    virtual ~ChunkLineReader();

    // The next line, or nothing at the end of the stream.
    std::optional<QString> nextLine();
    void close();
    // Forgets buffered bytes and the end, to read on after the file has grown.
    void rewind();

private:
    qsizetype findDelimiter() const;

    int fd_;
    qsizetype chunkSize_;
    Delimiters delimiters_;
    bool keepDelimiter_;
    QByteArray buffer_;
    qsizetype start_ = 0;    // where the next line begins in buffer_
    qsizetype searched_ = 0; // bytes of buffer_ known to hold no delimiter
    bool atEof_ = false;
};

} // namespace krel
