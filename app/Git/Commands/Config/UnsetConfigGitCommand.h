#pragma once

#include "Git/Commands/Config/GitConfigFileOption.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <optional>
#include <variant>

class GitModule;

// Removes one key from the repository's configuration, or from the file `location` names.
class UnsetConfigGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule,
                                                   const std::optional<GitConfigFileOption>& location,
                                                   const QString& key);
};
