#pragma once

#include "Git/Patch/Diff.h"

#include <QString>

#include <random>
#include <set>
#include <vector>

namespace krel::test {

// A diff reduced to some of its changed lines, the way staging selected lines does: a deleted
// line left out stays as context, an added line left out is dropped.
class LineSelection {
public:
    enum class Kind { context, deleted, added };
    struct Line {
        Kind kind;
        QString text;           // as the diff stores it, newline included
        bool noNewline = false; // the file's last line, which has none
    };
    struct Hunk {
        qint64 oldFirstLine; // 1-based; one past the preceding line when the old side is empty
        std::vector<Line> lines;
    };

    LineSelection(const krel::Diff& diff, const std::set<qint64>& selected);
    // A non-empty random subset of the diff's deleted and added lines.
    static std::set<qint64> randomSubset(const krel::Diff& diff, std::mt19937& random);

    // The reduced diff, built record by record as a staging command would.
    krel::Diff diff() const;
    // The new side: `oldText` with every hunk's old lines replaced by its new ones.
    QString apply(const QString& oldText) const;
    QStringList deletedLines() const { return linesOf(Kind::deleted); }
    QStringList addedLines() const { return linesOf(Kind::added); }

private:
    QStringList linesOf(Kind kind) const;

    const krel::Diff& source_;
    std::vector<Hunk> hunks_;
};

} // namespace krel::test
