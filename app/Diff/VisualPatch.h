#pragma once

#include "Git/Diff/VisualDiffRenderer.h"

#include <QList>
#include <QPalette>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <utility>

namespace krel {

// A rendered diff as a diff text view shows it: the text, the base format all of it has, the
// theme's line and change formats over it (each already holding the base format), and its index.
struct VisualPatch {
    QString text;
    QTextCharFormat baseFormat;
    QList<QTextLayout::FormatRange> formats;
    krel::VisualDiff visualDiff;

    static VisualPatch makeUnified(const krel::DiffPtr& diff, const QTextCharFormat& baseFormat, bool entireFile,
                                   krel::VisualDiff::Location location, const QPalette& palette);
    // The old side, then the new side.
    static std::pair<VisualPatch, VisualPatch> makeSideBySide(const krel::DiffPtr& diff, const QTextCharFormat& baseFormat,
                                                              bool entireFile, krel::VisualDiff::Location location,
                                                              const QPalette& palette);
};

} // namespace krel
