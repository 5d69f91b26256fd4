#pragma once

#include <QString>

#include <cstdint>

namespace krel {

// One change column of a combined diff line: the first column is the remote side's, the second
// the local side's.
enum class ContextType : uint8_t { remove, add, none };

// One classified line of a combined diff.
struct MergeToken {
    enum class Kind : uint8_t { context, conflictStart, baseStart, conflictEnd, other, baseEnd, conflictSeparator };

    Kind kind = Kind::other;
    ContextType remote = ContextType::none; // context only
    ContextType local = ContextType::none;  // context only
    // context: the line after the columns; conflictStart/conflictEnd: the label, untrimmed;
    // baseStart: the label, trimmed; other: the whole line. Line feeds are kept.
    QString text;
    // The line's place in the input, line feed included (UTF-16 offsets).
    qsizetype start = 0;
    qsizetype length = 0;

    // The kind and its values, as parse errors name them.
    QString description() const;
};

} // namespace krel
