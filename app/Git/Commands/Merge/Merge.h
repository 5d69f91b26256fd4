#pragma once

#include "Git/Commands/Merge/MergeType.h"
#include "Git/Refs/Reference.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/UnmergedFileVersionType.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::merge {

// Merges a branch into the current one, signing the merge commit when the repository signs.
// A merge that stops on conflicts is a failure carrying git's report.
GitResult<std::monostate> run(GitModule& gitModule, const Reference& source, MergeType option,
                              const std::shared_ptr<JobMonitor>& monitor);

// Ends a merge that stopped, back to the state before it; local changes that the merge did not
// touch stay, and those git stashed for it come back.
GitResult<std::monostate> abort(const GitModule& gitModule);

// Ends conflicts that no merge under way left (a stash that did not apply cleanly): each
// conflicted file goes back to our side, in the index and the work tree, and every other change,
// staged or not, stays as it is.
GitResult<std::monostate> putBackConflictedFiles(const GitModule& gitModule);

// A conflicted file as git's index holds it: whether our side has it, and the other side's blob.
struct ConflictedFile {
    QString path;
    bool withOurSide = false;
    std::optional<QString> theirs;
};
GitResult<std::vector<ConflictedFile>> conflictedFiles(const GitModule& gitModule);

// Whether merging `theirs` into `ours` would conflict, found by git's own merge machinery
// without touching the work tree, the index or any reference (only objects are written).
// Fails when git cannot merge the two at all (an unknown name, unrelated histories).
GitResult<bool> wouldConflict(const GitModule& gitModule, const QString& ours, const QString& theirs);

// Whether a failed "merge-tree --write-tree" is git's answer "conflicts" rather than an error.
bool isConflictAnswer(const ResultError& error);

enum class TestResult { success, conflict, unknown };

// Whether merging a reference into `destination` would conflict. Never a failure: what cannot
// be told is `unknown`. It runs git: call it from a worker, never from the interface's thread.
GitResult<TestResult> test(const GitModule& gitModule, const Reference& source, const QString& destination);

// One side of a conflicted file as a file of its own, for an external merge tool:
// "name.~LOCAL.ext" and the like, in `directory` when given, else in the temporary folder; an
// older copy of that name is replaced. Answers the copy's path.
GitResult<QString> checkoutSide(const GitModule& gitModule, const QString& filepath, UnmergedFileVersionType version,
                                const QString& directory = QString());
QString sideCopyName(const QString& filepath, UnmergedFileVersionType version);

// Ends the conflict on files by taking one side whole, and stages the outcome, with one run of
// each git command whatever their number. A side that deleted a file resolves by removing it;
// any other side is checked out from its stage, mode included.
GitResult<std::monostate> resolveWithSide(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                          UnmergedFileVersionType version);
GitResult<std::monostate> resolveWithSide(const GitModule& gitModule, const ChangedFile& file,
                                          UnmergedFileVersionType version);
// A conflicted submodule: checks out `commit` inside it and stages that commit.
GitResult<std::monostate> resolveSubmodule(const GitModule& gitModule, const ChangedFile& submodule, const Sha& commit);

// Writes merged text over a conflicted file and stages it. The file keeps its mode, its
// encoding and its line ending; nothing is staged when the write fails.
GitResult<std::monostate> resolveWithText(const GitModule& gitModule, const ChangedFile& file, const QString& content);
// Writes exactly these bytes, for a caller that kept the file's own encoding and line ends.
GitResult<std::monostate> resolveWithBytes(const GitModule& gitModule, const ChangedFile& file, const QByteArray& bytes);

} // namespace krel::git::merge
