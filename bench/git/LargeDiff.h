#pragma once

// One file's diff of about 100,000 lines for the diff view benchmarks: $BENCH_DIFF when set (a
// diff printed by git), otherwise a file of 100,000 lines with every eighth line changed.

#include "Git/Patch/PatchParser.h"

#include <QFile>

#include <cstdlib>

inline krel::DiffPtr largeBenchDiff()
{
    static const krel::DiffPtr diff = [] {
        QString text;
        if (const char* path = std::getenv("BENCH_DIFF")) {
            QFile file(QString::fromLocal8Bit(path));
            if (file.open(QIODevice::ReadOnly))
                text = QString::fromUtf8(file.readAll());
        }
        if (text.isEmpty()) {
            text = "diff --git a/big.cpp b/big.cpp\nindex " + QString(40, u'1') + ".." + QString(40, u'2')
                + " 100644\n--- a/big.cpp\n+++ b/big.cpp\n@@ -1,100000 +1,100000 @@\n";
            for (int line = 1; line <= 100000; ++line) {
                const QString code = QStringLiteral("    const auto value%1 = compute(input, %1); // step\n").arg(line);
                text += line % 8 == 0 ? "-" + code + "+" + QString(code).replace("step", "next") : " " + code;
            }
        }
        const auto patch = krel::PatchParser().parse(text, "a/", "b/");
        return patch.ok() && !patch.value()->diffs.empty() ? patch.value()->diffs.front() : krel::DiffPtr();
    }();
    return diff;
}
