#pragma once

#include "Git/Refs/Reference.h"

#include <QStringList>

namespace krel {
class GitModule;
}

// The messages of the last ten commits of HEAD (and of the reference, when given), newest first,
// trimmed; none when git fails.
class GetRecentCommitMessagesGitCommand {
public:
    static QStringList execute(const krel::GitModule& gitModule, const krel::ReferencePtr& reference = nullptr);
};
