#pragma once

#include "Git/Patch/Diff.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace krel {

// Writes one diff back as unified-diff text in git's format, from its records (so diffs reduced
// to a selection of lines are written as well as parsed ones), with git's "a/" and "b/" prefixes.
class UnifiedDiffExporter {
public:
    // For the pasteboard: mode and index lines only when the diff has no old mode.
    static QString exportString(const Diff& diff);
    // For git's apply command: mode and index lines always, then a trailer naming this
    // application. Nothing when some text cannot be encoded as UTF-8.
    static std::optional<QByteArray> exportData(const Diff& diff);

private:
    static void extractFile(const Diff& diff, QString& ctx, bool showFileIndex);
    static void extractHeader(const Diff& diff, QString& ctx, bool showFileIndex);
    static void extractChunks(const Diff& diff, QString& ctx);
};

} // namespace krel
