#pragma once

#include "GitValues/GitResult.h"

#include <QString>

// One value of the user's global git configuration, trimmed; git's failure when it is not set.
class GetGlobalConfigGitCommand {
public:
    static krel::GitResult<QString> execute(const QString& key);
};
