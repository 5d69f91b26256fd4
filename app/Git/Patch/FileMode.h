#pragma once

#include <QtGlobal>

namespace krel {

// git's six-digit octal mode kept as the decimal number its digits spell (100755, not 33261),
// so that writing it back in decimal reproduces the header.
struct FileMode {
    qint64 rawValue = 0;

    static constexpr qint64 regular = 100644;
    static constexpr qint64 submodule = 160000;

    friend bool operator==(const FileMode&, const FileMode&) = default;
};

} // namespace krel
