#pragma once

#include "Git/Commands/Config/GitConfig.h"
#include "Git/Settings/GitFlowSettings.h"
#include "GitValues/GitResult.h"

#include <optional>

// The git-flow branch names and prefixes of a configuration; none when git-flow is not set up.
class GetGitFlowSettingsGitCommand {
public:
    static krel::GitResult<std::optional<krel::GitFlowSettings>> execute(const krel::GitConfig& gitConfig);
};
