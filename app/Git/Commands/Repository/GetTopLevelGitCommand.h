#pragma once

#include "GitValues/GitResult.h"

#include <QString>

// The work-tree root git sees for a directory ("rev-parse --show-toplevel").
class GetTopLevelGitCommand {
public:
    // Silent: a directory outside any repository is an expected answer, not a fault to log.
    static krel::GitResult<QString> execute(const QString& path);
};
