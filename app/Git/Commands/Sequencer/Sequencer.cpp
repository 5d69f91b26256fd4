/*
 * Runs cherry-picks and reverts and moves a stopped cherry-pick on. cherryPick, continueCherryPick
 * and skipCherryPick each start one git command and pass its outcome through skippingEmptyPicks,
 * which skips for as long as git stops on an empty pick. cherryPick also checks whether anything
 * was applied and turns a run without effect into an error. Nothing is remembered here between
 * calls: the progress of a sequence lives in the repository, where sequenceStart reads it.
 */
#include "Git/Commands/Sequencer/Sequencer.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/Signing.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFile>

namespace krel::git::sequencer {

namespace {

// The error kind, a failing exit status and one of two English messages must all agree. A message
// in another language or wording is treated as an ordinary failure and ends the skipping.
bool isEmptyCherryPick(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError && error.exitStatus != 0 &&
           (error.stderrText.contains(QLatin1String("nothing to commit, working tree clean")) ||
            error.stderrText.contains(
                QLatin1String("The previous cherry-pick is now empty, possibly due to conflict resolution.")));
}

// While git stopped on a pick that came out empty, skips it and goes on; ends on the first
// other answer. Picks applied before stay applied. A cancelled monitor stops the skipping.
// `skipped` counts the picks stepped over.
GitResult<std::monostate> skippingEmptyPicks(const GitModule& gitModule, GitResult<std::monostate> outcome,
                                             const std::shared_ptr<JobMonitor>& monitor = {}, size_t* skipped = nullptr)
{
    // An empty pick holds nothing to lose.
    const loss::LosesNothing empty(loss::StepKind::discardLocalChanges);
    // Take commits A, B and C where A and B are empty. The first run stops at A, the first skip
    // stops at B, and the second skip applies C and succeeds, leaving `skipped` at 2.
    while (!outcome.ok() && isEmptyCherryPick(outcome.error())) {
        // Tested before each skip, so cancelling leaves the sequence stopped at the current empty
        // pick.
        if (monitor && monitor->state() == JobMonitorState::canceled)
            return ResultError(ResultError::Kind::canceled);
        outcome = runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--skip")});
        // Counted even when the skip returns an error, because that error can belong to a later
        // pick.
        if (skipped)
            ++*skipped;
    }
    return outcome;
}

// Every pick came out empty: git is back where it was, and the user learns why nothing moved.
ResultError nothingPicked(size_t count)
{
    return ResultError(ResultError::Kind::generic,
                       count == 1 ? QStringLiteral("Nothing was cherry-picked: the commit brings no change that the "
                                                   "current branch does not already have.")
                                  : QStringLiteral("Nothing was cherry-picked: the %1 commits bring no change that the "
                                                   "current branch does not already have.")
                                        .arg(count));
}

// The tree the index holds; none when git cannot tell (an unmerged index).
std::optional<QString> indexTree(const GitModule& gitModule)
{
    // write-tree stores the index as a tree object and prints its id, so equal ids mean equal
    // staged content. It leaves the index itself unchanged.
    const auto tree = runInModule(gitModule, {QStringLiteral("write-tree")}, {.silent = true});
    if (!tree.ok())
        return std::nullopt;
    return tree.value().stdoutText.trimmed();
}

} // namespace

GitResult<std::monostate> cherryPick(GitModule& gitModule, const std::vector<Sha>& revisions, bool noCommit,
                                     bool appendOriginSha, std::optional<int> parent,
                                     const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList options = mainlineOption(parent);
    if (noCommit)
        options << QStringLiteral("--no-commit");
    if (appendOriginSha)
        options << QStringLiteral("-x");
    QStringList arguments = signingCommand(gitModule, QStringLiteral("cherry-pick"), options);
    // The commits follow the options, and git applies them in this order.
    for (const Sha& sha : revisions)
        arguments << sha.hexString();
    // Without a commit git does not stop on an empty pick: only the index shows whether anything came.
    const std::optional<QString> treeBefore = noCommit ? indexTree(gitModule) : std::nullopt;
    size_t skipped = 0;
    const auto outcome =
        skippingEmptyPicks(gitModule, runOperationInModule(gitModule, arguments, {.monitor = monitor}), monitor, &skipped);
    // An empty list has to leave here, since 0 skipped of 0 commits would otherwise be reported as
    // nothing picked.
    if (!outcome.ok() || revisions.empty())
        return outcome;
    // With two commits, two skips give the error and one skip counts as success. The tree
    // comparison applies only with --no-commit. If the index cannot be written as a tree
    // afterwards, for example because of conflicts, the missing value differs from treeBefore and
    // no error is made here.
    if (skipped == revisions.size() || (treeBefore && indexTree(gitModule) == treeBefore))
        return nothingPicked(revisions.size());
    return outcome;
}

GitResult<std::monostate> continueCherryPick(const GitModule& gitModule)
{
    return skippingEmptyPicks(
        gitModule, runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--continue")}));
}

GitResult<std::monostate> skipCherryPick(const GitModule& gitModule)
{
    // The first --skip drops the commit git stopped at whatever the reason; those that follow drop
    // only empty picks.
    return skippingEmptyPicks(
        gitModule, runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--skip")}));
}

GitResult<std::monostate> abortCherryPick(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--abort")});
}

GitResult<std::monostate> revert(GitModule& gitModule, const Sha& sha, bool commit, std::optional<int> parent,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    // --no-edit keeps git from opening an editor for the message of the new commit.
    const QStringList options =
        mainlineOption(parent) << (commit ? QStringLiteral("--no-edit") : QStringLiteral("--no-commit"));
    QStringList arguments = signingCommand(gitModule, QStringLiteral("revert"), options);
    arguments << sha.hexString();
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

GitResult<std::monostate> abortRevert(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("revert"), QStringLiteral("--abort")});
}

std::optional<SequenceStart> sequenceStart(const GitModule& gitModule)
{
    // Git keeps the commit a sequence started from in this file. If it cannot be opened, there is
    // no start to report.
    QFile file(QDir(gitModule.gitDirectory()).filePath(QStringLiteral("sequencer/head")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString start = QString::fromUtf8(file.readAll()).trimmed();
    // With --verify and -q, git fails quietly when HEAD names no commit yet.
    const auto head = runInModule(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                                              QStringLiteral("HEAD")},
                                  {.silent = true});
    if (start.isEmpty() || !head.ok() || head.value().stdoutText.trimmed() == start)
        return std::nullopt;
    // symbolic-ref fails on a detached HEAD, which becomes an empty branch. Otherwise it prints
    // the full name, such as "refs/heads/main".
    const auto branch = runInModule(gitModule, {QStringLiteral("symbolic-ref"), QStringLiteral("-q"), QStringLiteral("HEAD")},
                                    {.silent = true});
    return SequenceStart{start, head.value().stdoutText.trimmed(),
                         branch.ok() ? std::optional(branch.value().stdoutText.trimmed()) : std::nullopt};
}

} // namespace krel::git::sequencer
