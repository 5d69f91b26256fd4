#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <variant>

// Writes one value of the user's global git configuration.
class SetGlobalConfigGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const QString& value, const QString& key);
    static krel::GitResult<std::monostate> setUserName(const QString& name);
    static krel::GitResult<std::monostate> setUserEmail(const QString& email);
    // Removes the key; a key that was not set is no failure.
    static krel::GitResult<std::monostate> unset(const QString& key);
};
