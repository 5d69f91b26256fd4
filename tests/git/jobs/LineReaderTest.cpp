/*
 * Drains three line readers from a pipe and compares the lines they return with a table. Each case
 * fills the pipe, closes its write end and calls nextLine until it returns nothing, so the last
 * unfinished line is covered too.
 */
#include "Models/LineReader.h"
#include "Models/PushStreamLineReader.h"
#include "Models/StreamLineReader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <unistd.h>

using namespace krel;

namespace {

// A pipe holding `bytes` and then its end.
int pipeWith(const QByteArray& bytes)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // All bytes go in before anyone reads, so a case must fit the pipe's buffer or this call would
    // block.
    EXPECT_EQ(::write(fds[1], bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fds[1]);
    return fds[0];
}

QStringList allLines(ChunkLineReader& reader)
{
    QStringList lines;
    while (const auto line = reader.nextLine())
        lines << *line;
    return lines;
}

} // namespace

TEST(LineReaders, Framing)
{
    enum Kind { line, push, stream };
    // For "a\r\nb", line ends at \r and at \n and keeps both, while push drops them and leaves an
    // empty line between. stream splits "10%\r100%\n" at \n only.
    const struct {
        Kind kind;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {line, "10%\r100%\n", {"10%\r", "100%\n"}},
        {stream, "10%\r100%\n", {"10%\r100%"}},
        {line, "a\r\nb", {"a\r", "\n", "b"}},
        {push, "a\r\nb", {"a", "", "b"}},
        {stream, "no delimiter", {"no delimiter"}},
        {stream, "x\ny\n", {"x", "y"}},
        {stream, "caf\xe9\n", {QString::fromUtf8("caf\u00e9")}},
        {stream, "", {}},
    };
    // Chunks of 1 separate \r from \n.
    for (qsizetype chunk : {1, 3, 4096}) {
        for (const auto& c : cases) {
            const int fd = pipeWith(c.bytes);
            std::unique_ptr<ChunkLineReader> reader;
            if (c.kind == line)
                reader = std::make_unique<LineReader>(fd, chunk);
            else if (c.kind == push)
                reader = std::make_unique<PushStreamLineReader>(fd, chunk);
            else
                reader = std::make_unique<StreamLineReader>(fd, chunk);
            EXPECT_EQ(allLines(*reader), c.lines) << c.bytes.toStdString() << " chunk " << chunk;
        }
    }
}
