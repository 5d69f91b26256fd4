#pragma once

#include <QString>

#include <optional>
#include <vector>

// A submodule declared in a work tree's ".gitmodules".
struct Submodule {
    QString path;
    bool isActive = true;

    // Sorted by path, case-insensitive with digit runs by value. A missing file gives an empty
    // list; a file git cannot parse gives git's message in `error`.
    static std::optional<std::vector<Submodule>> load(const QString& gitmodulesFile, QString* error = nullptr);

    friend bool operator==(const Submodule&, const Submodule&) = default;
};
