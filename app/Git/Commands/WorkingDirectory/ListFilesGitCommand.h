#pragma once

#include "Models/GitResult.h"

#include <QStringList>

class GitModule;

// The tracked files, relative to the work tree, in git's order and unquoted.
class ListFilesGitCommand {
public:
    static krel::GitResult<QStringList> execute(const GitModule& gitModule);
};
