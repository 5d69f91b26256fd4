#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

class GitModule;

// Gives a stash a new message: the stash commit is made again with the same tree and parents,
// stored as a new entry, and the old entry dropped.
class RenameStashGitCommand {
public:
    // `stash`: the entry's reflog selector ("stash@{2}").
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const QString& stash,
                                                   const QString& message,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
    // The current reflog selector of the stash entry whose commit is `sha` (40 hex digits);
    // `notFound` when no entry has it.
    static krel::GitResult<QString> getStashReflogName(const GitModule& gitModule, const QString& sha);
};
