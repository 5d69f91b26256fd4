#pragma once

// A repository shaped like git's own history around diff.c: 85,000 commits on one branch, one
// file of C-like lines touched by every 35th of them (about 2,400 commits) as it grows from 1,000
// to about 7,000 lines, with hunks rewritten, blocks moved, added and removed; the other commits
// change one of 500 small files. Made once with git fast-import, fed as it is generated.

#include "ui/BenchGit.h"

#include <QDir>
#include <QProcess>
#include <QString>

#include <cstdint>
#include <vector>

namespace deepHistory {

inline const QString file = QStringLiteral("diff.c");
inline constexpr int commits = 85000;
inline constexpr int touchEvery = 35;

class Generator {
public:
    QByteArray commit(int c)
    {
        QByteArray out = "commit refs/heads/main\ncommitter Author " + QByteArray::number(c % 40) + " <a" +
            QByteArray::number(c % 40) + "@example.com> " + QByteArray::number(1200000000 + qint64(c) * 3600) +
            " +0000\n";
        const QByteArray message = "change " + QByteArray::number(c) + '\n';
        out += "data " + QByteArray::number(message.size()) + '\n' + message;
        if (c == 0 || c % touchEvery == 0) {
            if (c == 0)
                insert(0, 1000, c);
            else
                change(c);
            QByteArray content;
            content.reserve(qsizetype(lines_.size()) * 48);
            for (const QByteArray& line : lines_)
                content += line;
            out += "M 100644 inline " + file.toUtf8() + "\ndata " + QByteArray::number(content.size()) + '\n' + content;
        } else {
            const QByteArray body = QByteArray::number(c) + '\n';
            out += "M 100644 inline other/f" + QByteArray::number(c % 500) + ".txt\ndata " +
                QByteArray::number(body.size()) + '\n' + body;
        }
        return out + '\n';
    }

private:
    uint32_t next(uint32_t bound)
    {
        seed_ = seed_ * 1664525u + 1013904223u;
        return (seed_ >> 8) % bound;
    }

    QByteArray line(int c)
    {
        ++made_;
        return "\tstate = step_" + QByteArray::number(made_ % 997) + "(options, state, " + QByteArray::number(made_) +
            "); /* " + QByteArray::number(c) + " */\n";
    }

    void insert(size_t at, int count, int c)
    {
        std::vector<QByteArray> block;
        for (int i = 0; i < count; ++i)
            block.push_back(line(c));
        lines_.insert(lines_.begin() + qsizetype(at), block.begin(), block.end());
    }

    // Mostly small rewrites; a quarter of the commits move a block, a few add or remove one, so
    // the file grows by about 2.5 lines a commit.
    void change(int c)
    {
        const uint32_t kind = next(100);
        if (kind < 60) {
            for (uint32_t hunk = 0, hunks = 1 + next(5); hunk < hunks; ++hunk) {
                const size_t at = next(uint32_t(lines_.size()));
                for (size_t i = at, end = std::min(lines_.size(), at + 1 + next(6)); i < end; ++i)
                    lines_[i] = line(c);
            }
        } else if (kind < 85) {
            const size_t count = std::min<size_t>(20 + next(80), lines_.size() / 2);
            const size_t from = next(uint32_t(lines_.size() - count));
            std::vector<QByteArray> block(lines_.begin() + qsizetype(from), lines_.begin() + qsizetype(from + count));
            lines_.erase(lines_.begin() + qsizetype(from), lines_.begin() + qsizetype(from + count));
            const size_t to = next(uint32_t(lines_.size()));
            lines_.insert(lines_.begin() + qsizetype(to), block.begin(), block.end());
        } else if (kind < 95) {
            insert(next(uint32_t(lines_.size())), 10 + int(next(50)), c);
        } else {
            const size_t count = 5 + next(25);
            const size_t from = next(uint32_t(lines_.size() - count));
            lines_.erase(lines_.begin() + qsizetype(from), lines_.begin() + qsizetype(from + count));
        }
    }

    std::vector<QByteArray> lines_;
    uint32_t seed_ = 20061207;
    uint64_t made_ = 0;
};

// The repository's folder, made on first use; empty when git failed.
inline QString repository()
{
    static const QString path = [] {
        const QString dir = QDir::tempPath() + QStringLiteral("/krel-bench-deep-history");
        if (QDir(dir + QStringLiteral("/.git")).exists())
            return dir;
        QDir().mkpath(dir);
        if (!runBenchGit(dir, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}))
            return QString();
        QProcess import;
        import.setWorkingDirectory(dir);
        import.start(QStringLiteral("git"), {QStringLiteral("fast-import"), QStringLiteral("--quiet")});
        Generator generator;
        for (int c = 0; c < commits; ++c) {
            import.write(generator.commit(c));
            // Keeps the stream's backlog small instead of holding it all.
            while (import.bytesToWrite() > (4 << 20))
                import.waitForBytesWritten(-1);
        }
        import.closeWriteChannel();
        if (!import.waitForFinished(-1) || import.exitCode() != 0 ||
            !runBenchGit(dir, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")})) {
            QDir(dir).removeRecursively();
            return QString();
        }
        return dir;
    }();
    return path;
}

} // namespace deepHistory
