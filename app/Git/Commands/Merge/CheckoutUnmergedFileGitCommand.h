#pragma once

#include "Git/Status/UnmergedFileVersionType.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

// One side of a conflicted file as a file of its own in the temporary folder, for an external
// merge tool: "name.~LOCAL.ext" and the like; an older copy of that name is replaced.
class CheckoutUnmergedFileGitCommand {
public:
    // The copy's path; in `directory` when given, else in the temporary folder.
    static krel::GitResult<QString> execute(const krel::GitModule& gitModule, const QString& filepath,
                                            krel::UnmergedFileVersionType version, const QString& directory = QString());
    static QString destinationName(const QString& filepath, krel::UnmergedFileVersionType version);
};
