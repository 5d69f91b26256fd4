#pragma once

#include <QString>

#include <optional>

namespace krel {

// The two facts of a Git LFS pointer file.
struct LfsPointer {
    QString sha256String;
    qint64 size = 0;

    // The pointer file's text, as the LFS smudge filter reads it.
    QString content() const;

    // Reads a pointer file's text: three non-empty lines, the id being 64 lowercase hexadecimal
    // digits (it names a file in the object store); nothing otherwise.
    static std::optional<LfsPointer> parse(const QString& text);
    // A pointer from the oid and the size line of a pointer file, each with or without its line
    // feed; nothing unless the id is 64 lowercase hexadecimal digits and the size a decimal number.
    static std::optional<LfsPointer> fromLines(const QString& oidLine, const QString& sizeLine);
    // The first line of every pointer file.
    static const QString& versionLine();
    // Whether the text looks like a pointer file (its size within the format's bounds, the
    // version line and an id present); cheap enough for any blob's text.
    static bool isPointerText(const QString& text);

    friend bool operator==(const LfsPointer&, const LfsPointer&) = default;
};

} // namespace krel
