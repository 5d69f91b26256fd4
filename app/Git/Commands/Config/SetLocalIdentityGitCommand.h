#pragma once

#include "Git/UserIdentity.h"
#include "Models/GitResult.h"

#include <optional>
#include <variant>

class GitModule;

// Sets the repository's own user.name and user.email, or removes both when `identity` is none.
class SetLocalIdentityGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule,
                                                   const std::optional<UserIdentity>& identity);
};
