#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <variant>

namespace krel {
class GitModule;
}

// Writes merged text over a conflicted file and stages it.
class ResolveMergeConflictGitCommand {
public:
    // The file keeps its mode, its encoding and its line ending; nothing is staged when the
    // write fails.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::ChangedFile& changedFile,
                                                   const QString& content);
    // Writes exactly these bytes, for a caller that kept the file's own encoding and line ends.
    static krel::GitResult<std::monostate> executeBytes(const krel::GitModule& gitModule, const krel::ChangedFile& changedFile,
                                                        const QByteArray& bytes);
};
