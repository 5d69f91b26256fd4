#pragma once

// The history the blame benchmarks share: one file of 10,000 lines and 2,000 commits, as a
// git fast-import stream of the branch main.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace blameBench {

inline constexpr int fileLines = 10000;
inline constexpr int commits = 2000;
inline constexpr int linesPerCommit = 5;
inline const QString blamedFile = QStringLiteral("src/big.txt");

// Every commit rewrites a few lines spread over the file, so the lines end up owned by most of
// the commits in many small chunks.
inline QByteArray history()
{
    std::vector<QByteArray> lines(fileLines);
    for (int i = 0; i < fileLines; ++i)
        lines[i] = "original line " + QByteArray::number(i) + '\n';
    uint32_t seed = 12345;
    QByteArray stream;
    for (int c = 1; c <= commits; ++c) {
        for (int k = 0; k < linesPerCommit; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const int line = int(seed % fileLines);
            lines[line] = "line " + QByteArray::number(line) + " changed in commit " + QByteArray::number(c) + '\n';
        }
        QByteArray content;
        for (const auto& line : lines)
            content += line;
        const QByteArray author = "Author " + QByteArray::number(c % 17);
        const QByteArray message = "commit " + QByteArray::number(c) + '\n';
        stream += "commit refs/heads/main\ncommitter " + author + " <a" + QByteArray::number(c % 17) + "@example.com> "
            + QByteArray::number(1600000000 + c * 60) + " +0000\ndata " + QByteArray::number(message.size()) + '\n'
            + message + "M 100644 inline " + blamedFile.toUtf8() + "\ndata " + QByteArray::number(content.size()) + '\n'
            + content + '\n';
    }
    return stream;
}

} // namespace blameBench
