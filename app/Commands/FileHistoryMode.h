#pragma once

#include <QString>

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
    // Lines first…last (1-based, both included) of one file.
    struct Hunk {
        QString path;
        int firstLine = 0;
        int lastLine = 0;
    };
    std::variant<File, Directory, Hunk> value;
};

} // namespace krel
