#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/UserIdentity.h"

#include <QString>

#include <optional>
#include <variant>

class GitModule;

// Sets the repository's own user.name and user.email, or removes both when `identity` is none.
class SetLocalIdentityGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule,
                                                   const std::optional<UserIdentity>& identity);
    // Sets each non-empty value and removes each key whose value is empty, so that an empty
    // identity is never stored; a key that was not set is no failure.
    static krel::GitResult<std::monostate> store(const GitModule& gitModule, const QString& name, const QString& email);
};
