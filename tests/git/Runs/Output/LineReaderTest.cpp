/*
 * Feeds byte strings through a pipe to the line reader and checks how they are cut into lines and
 * decoded: "\r" stays inside a line, a last line needs no "\n", and a byte that is not valid UTF-8
 * is read as Latin-1.
 */
#include "Runs/Output/StreamLineReader.h"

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
    EXPECT_EQ(::write(fds[1], bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fds[1]);
    // The read end goes to the caller, who hands it to the reader.
    return fds[0];
}

QStringList allLines(StreamLineReader& reader)
{
    QStringList lines;
    while (const auto line = reader.nextLine())
        lines << *line;
    return lines;
}

} // namespace

TEST(LineReaders, Framing)
{
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"10%\r100%\n", {"10%\r100%"}},
        {"no delimiter", {"no delimiter"}},
        {"x\ny\n", {"x", "y"}},
        {"caf\xe9\n", {QString::fromUtf8("caf\u00e9")}},
        {"", {}},
    };
    // A chunk of 1 splits each line over several reads, while 4096 takes each case in one.
    for (qsizetype chunk : {1, 3, 4096}) {
        for (const auto& c : cases) {
            StreamLineReader reader(pipeWith(c.bytes), chunk);
            EXPECT_EQ(allLines(reader), c.lines) << c.bytes.toStdString() << " chunk " << chunk;
        }
    }
}
