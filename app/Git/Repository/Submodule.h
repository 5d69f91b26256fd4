#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <vector>

namespace krel {

// A submodule declared in a work tree's ".gitmodules".
struct Submodule {
    QString path;
    bool isActive = true;
    // Checked out in the work tree (its folder holds a ".git"); a fresh clone leaves it empty.
    bool isInitialized = true;

    // Sorted by path, case-insensitive with digit runs by value. A missing file gives an empty
    // list; a file git cannot parse fails with git's error.
    static krel::GitResult<std::vector<Submodule>> load(const QString& gitmodulesFile);

    friend bool operator==(const Submodule&, const Submodule&) = default;
};

} // namespace krel
