#pragma once

#include "GitValues/Sha.h"

#include <QString>

#include <optional>

#include <variant>

namespace krel {

// What a history window follows.
struct FileHistoryMode {
    struct File {
        QString path;
    };
    struct Directory {
        QString path;
    };
    // Lines first…last (1-based, both included) of one file as it is in `commit`, HEAD when none.
    struct Hunk {
        QString path;
        int firstLine = 0;
        int lastLine = 0;
        std::optional<Sha> commit{};
    };
    std::variant<File, Directory, Hunk> value;
};

} // namespace krel
