#pragma once

#include "Git/Refs/GitPoint.h"
#include "Git/Refs/Reference.h"
#include "Git/Refs/RepositoryState.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QList>

#include <optional>
#include <vector>

// Which operation is in progress, from the files git leaves in the module's own git directory,
// with the unmerged files among the given changed files.
class GetRepositoryStateGitCommand {
public:
    static krel::GitResult<krel::RepositoryState> execute(const krel::GitModule& gitModule,
                                                    const std::vector<krel::ChangedFile>& changedFiles,
                                                    const QList<krel::ReferencePtr>& references);

    // Prefers references outside "backup/", the branches kept before interactive rebases.
    static krel::GitResult<krel::ReferencePtr> readHeadReferenceFromFile(const QString& path,
                                                                   const QList<krel::ReferencePtr>& refs);
    static krel::GitResult<std::shared_ptr<const krel::GitPoint>> readGitPointFromFile(const QString& path,
                                                                                const QList<krel::ReferencePtr>& refs);
    static std::optional<krel::Sha> readShaFromFile(const QString& path);
    static std::optional<int64_t> readIntFromFile(const QString& path);
    // Commands still to run; comment lines start with "^", the comment character we set.
    static int64_t countTodoLines(const QString& path);
    static std::vector<krel::Sha> readDoneShas(const QString& path);
};
