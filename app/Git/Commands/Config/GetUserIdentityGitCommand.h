#pragma once

#include "Git/Commands/Config/GitConfigFileOption.h"
#include "GitValues/UserIdentity.h"

#include <optional>

namespace krel {
class GitModule;
}

// user.name and user.email of one configuration file; none unless both are set there.
class GetUserIdentityGitCommand {
public:
    static std::optional<krel::UserIdentity> execute(const krel::GitModule& gitModule, GitConfigFileOption location);
};
