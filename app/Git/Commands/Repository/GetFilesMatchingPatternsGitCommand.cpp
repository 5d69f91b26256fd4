/*
 * Hands the patterns to listIgnoredFiles with untracked files included, and answers an empty
 * pattern list itself.
 */
#include "Git/Commands/Repository/GetFilesMatchingPatternsGitCommand.h"

#include "Git/Commands/Repository/ListIgnoredFiles.h"

krel::GitResult<QStringList> GetFilesMatchingPatternsGitCommand::execute(const GitModule& gitModule,
                                                                         const QStringList& patterns)
{
    if (patterns.isEmpty())
        return QStringList();
    return listIgnoredFiles(gitModule, patterns, true);
}
