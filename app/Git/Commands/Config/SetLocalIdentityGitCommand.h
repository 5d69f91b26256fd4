#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/UserIdentity.h"

#include <QString>

#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

// Sets the repository's own user.name and user.email, or removes both when `identity` is none.
class SetLocalIdentityGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule,
                                                   const std::optional<krel::UserIdentity>& identity);
    // Sets each non-empty value and removes each key whose value is empty, so that an empty
    // identity is never stored; a key that was not set is no failure.
    static krel::GitResult<std::monostate> store(const krel::GitModule& gitModule, const QString& name, const QString& email);
};
