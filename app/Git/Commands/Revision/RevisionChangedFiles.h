#pragma once

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace krel::git::revisions {

// Files that a revision changes (against its first parent), a range of revisions, or the work
// tree against a revision.
GitResult<std::vector<ChangedFile>> changedFiles(const GitModule& gitModule,
                                                 const RevisionDiffTarget& target,
                                                 const std::vector<Submodule>& submodules);
GitResult<std::vector<ChangedFile>> changedFilesBetween(const GitModule& gitModule, const QString& src,
                                                        const QString& dst,
                                                        const std::vector<Submodule>& submodules);
// Reader of "diff --name-status -z" output. Never fails: unmerged and unknown records are
// logged and skipped.
GitResult<std::vector<ChangedFile>> parseChangedFiles(const QString& output,
                                                      const std::vector<Submodule>& submodules);
// The same, for output already split at NUL.
std::vector<ChangedFile> parseChangedFileRecords(const QStringList& records, const std::vector<Submodule>& submodules);
// Files that differ between a tree and the index or the work tree, from raw "diff-index -z"
// output, in path order. Never fails: a malformed record ends the parse, keeping what was read
// before it.
std::vector<ChangedFile> parseDiffIndex(const QString& output, const std::vector<Submodule>& submodules);

} // namespace krel::git::revisions
