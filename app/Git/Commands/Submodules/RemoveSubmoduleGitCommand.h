#pragma once

#include "Models/GitResult.h"

#include <QString>

#include <variant>

class GitModule;

// Takes the submodule at `path` out of the superproject: de-initialised, then removed from the index and work tree.
class RemoveSubmoduleGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const QString& path);
};
