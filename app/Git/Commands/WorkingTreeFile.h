#pragma once

#include <QString>

namespace krel {
class GitModule;

// A file of a working tree, by its path relative to the top.
class WorkingTreeFile {
public:
    // Deletes the file (a folder with what it holds); a failure is logged, not reported, so
    // the caller goes on with its other files.
    static void remove(const GitModule& gitModule, const QString& path);
};

} // namespace krel
