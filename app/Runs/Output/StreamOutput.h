#pragma once

#include <QString>

#include <functional>

namespace krel {

using LineHandler = std::function<void(const QString& line)>;
// Returns whether the line is kept in the run's output.
using LineFilter = std::function<bool(const QString& line)>;

// What a run does with one output stream of its child. Handlers are called one at a time from
// the runner's reader threads while the child runs.
struct StreamOutput {
    enum class Kind { text, bytes, lines, filtered, file };

    Kind kind = Kind::text;
    LineHandler handler = {}; // lines
    LineFilter filter = {};   // filtered
    QString path = {};        // file

    // Kept whole and returned as text (the default).
    static StreamOutput text() { return {}; }
    // Kept whole and returned as the raw bytes; for standard output.
    static StreamOutput bytes() { return {Kind::bytes, {}, {}}; }
    // Each line, with its terminator, goes to `handler`; nothing is kept.
    static StreamOutput lines(LineHandler handler) { return {Kind::lines, std::move(handler), {}}; }
    // Each line, without its terminator, goes to `filter`; the lines it accepts are kept, each
    // followed by a line feed.
    static StreamOutput filtered(LineFilter filter) { return {Kind::filtered, {}, std::move(filter)}; }
    // Written by the child straight into the file at `path` (created or truncated), never held in
    // memory; for standard output, so large blobs cost what git's own writing costs.
    static StreamOutput intoFile(QString path) { return {Kind::file, {}, {}, std::move(path)}; }
};

} // namespace krel
