#pragma once

#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace krel {
class GitModule;
}

// Takes the submodule at `path` out of the superproject: de-initialised, then removed from the
// index and work tree. Nothing is touched while the submodule's work tree holds changes.
class RemoveSubmoduleGitCommand {
public:
    struct Check {
        QStringList uncommittedPaths; // inside the submodule, untracked files too
        bool staged = false; // the superproject's index holds a change of the submodule
    };
    static krel::GitResult<Check> check(const krel::GitModule& gitModule, const QString& path);
    // Checks again first, and refuses with `refusal` when changes would be lost.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& path);
    static QString refusal(const QString& path, const QStringList& uncommittedPaths);
};
