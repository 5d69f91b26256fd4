#pragma once

#include "Git/Commands/Config/GitConfigFileOption.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

// Removes one key from the repository's configuration, or from the file `location` names.
class UnsetConfigGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule,
                                                   const std::optional<GitConfigFileOption>& location,
                                                   const QString& key);
};
