#pragma once

#include <QString>

// The two facts of a Git LFS pointer file.
struct LfsPointer {
    QString sha256String;
    qint64 size = 0;

    // The pointer file's text, as the LFS smudge filter reads it.
    QString content() const;

    friend bool operator==(const LfsPointer&, const LfsPointer&) = default;
};
