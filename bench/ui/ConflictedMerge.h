#pragma once

// A repository whose merge stopped on the conflicts of one long file, and the merger's three
// panes painted, for the benchmarks of the conflict views.

#include "ui/BenchGit.h"
#include "Merger/MergerContentController.h"
#include "Merger/Text/MergeSourceTextView.h"
#include "Merger/Text/MergeTextView.h"

#include <QFile>

#include <benchmark/benchmark.h>

inline bool writeConflictBenchFile(const QString& path, int lines, int conflicts, const QByteArray& side)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray content;
    const int every = lines / conflicts;
    for (int line = 1; line <= lines; ++line) {
        const bool conflicted = line % every == every / 2;
        content += QByteArray("    const int value") + QByteArray::number(line) + " = compute(input, " +
                   QByteArray::number(line) + "); // " + (conflicted ? side : QByteArray("step")) + "\n";
    }
    return file.write(content) == content.size();
}

// In the empty folder `dir`: "f.cpp" of `lines` lines, whose branches main and feature changed
// `conflicts` of them differently, and main's merge of feature stopped on them.
inline bool makeConflictedMerge(const QString& dir, int lines, int conflicts)
{
    const QStringList identity{"-c", "user.name=Bench", "-c", "user.email=b@example.com"};
    const QString path = dir + "/f.cpp";
    const bool ok = runBenchGit(dir, {"init", "-q", "-b", "main"}) &&
        writeConflictBenchFile(path, lines, conflicts, "base") && runBenchGit(dir, {"add", "f.cpp"}) &&
        runBenchGit(dir, identity + QStringList{"commit", "-qm", "base"}) && runBenchGit(dir, {"branch", "feature"}) &&
        writeConflictBenchFile(path, lines, conflicts, "local") &&
        runBenchGit(dir, identity + QStringList{"commit", "-qam", "local"}) &&
        runBenchGit(dir, {"checkout", "-q", "feature"}) && writeConflictBenchFile(path, lines, conflicts, "remote") &&
        runBenchGit(dir, identity + QStringList{"commit", "-qam", "remote"}) &&
        runBenchGit(dir, {"checkout", "-q", "main"});
    if (ok)
        runBenchGit(dir, identity + QStringList{"merge", "feature"}); // stops on the conflicts
    return ok;
}

inline void paintMergerPanes(krel::MergerContentController& merger)
{
    for (krel::MergeTextView* pane : {static_cast<krel::MergeTextView*>(merger.localTextView()),
                                static_cast<krel::MergeTextView*>(merger.remoteTextView()), merger.resultTextView()})
        benchmark::DoNotOptimize(pane->viewport()->grab());
}
