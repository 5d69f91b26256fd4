#pragma once

#include "Git/Refs/GitPoint.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryState.h"
#include "GitValues/GitResult.h"

#include <QList>

#include <optional>
#include <vector>

namespace krel::git::status {

// Which operation is in progress, from the files git leaves in the module's own git directory,
// with the unmerged files among the given changed files.
GitResult<RepositoryState> repositoryState(const GitModule& gitModule,
                                           const std::vector<ChangedFile>& changedFiles,
                                           const QList<ReferencePtr>& references);

// Prefers references outside "backup/", the branches kept before interactive rebases.
GitResult<ReferencePtr> readHeadReferenceFromFile(const QString& path,
                                                  const QList<ReferencePtr>& refs);
GitResult<std::shared_ptr<const GitPoint>> readGitPointFromFile(const QString& path,
                                                                const QList<ReferencePtr>& refs);
std::optional<Sha> readShaFromFile(const QString& path);
std::optional<int64_t> readIntFromFile(const QString& path);
// Commands still to run; comment lines start with "^", the comment character we set.
int64_t countTodoLines(const QString& path);
std::vector<Sha> readDoneShas(const QString& path);

} // namespace krel::git::status
