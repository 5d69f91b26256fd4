#pragma once

#include "Models/GitResult.h"

#include <QStringList>

class GitModule;

// Which tracked, modified and untracked files match any of the patterns, read as an ignore
// file reads them (the preview of the LFS track sheet). Each path once, in no set order; no
// patterns match nothing without running git. Blocks while git runs.
class GetFilesMatchingPatternsGitCommand {
public:
    static krel::GitResult<QStringList> execute(const GitModule& gitModule, const QStringList& patterns);
};
