/*
 * Names the two sides of a conflict from the repository state, asks git which conflict stages a
 * path still has, and fetches the details of a side's commit. `of` runs no git and only maps the
 * state to a pair of sides. `stillConflicted` builds on `conflictStages` and fails with the text
 * of `resolvedMeanwhile` when no stage is left.
 */
#include "Git/Conflicts/ConflictSides.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Commands/Revision/ReadRevisionDetails.h"
#include "Git/Refs/Reference.h"
#include "Git/Refs/SymbolicReference.h"
#include "Jobs/OffInterface.h"
#include "Runs/GitRequest.h"

namespace krel {

namespace {

// A side with a label but no commit, so there are no details to load for it.
ConflictSide namedSide(const QString& name)
{
    return {std::make_shared<SymbolicReference>(QString(), name), std::nullopt};
}

// A null reference gives a side with neither a point nor a commit.
ConflictSide sideOfReference(const RepositoryState::ReferencePtr& reference)
{
    if (!reference)
        return {};
    return {reference, reference->sha()};
}

} // namespace

ConflictSides ConflictSides::of(const RepositoryState& state)
{
    if (const auto* merge = state.as<RepositoryState::MergeInProgress>())
        return {sideOfReference(merge->local), sideOfReference(merge->remote)};
    if (const auto* rebase = state.as<RepositoryState::RebaseInProgress>()) {
        ConflictSide remote = sideOfReference(rebase->remote);
        // The commit being replayed speaks for the remote side better than the branch's tip.
        if (rebase->activeSha)
            remote.commit = rebase->activeSha;
        ConflictSide local = sideOfReference(rebase->local);
        // Rebasing onto A, HEAD is A before the first step and the side keeps its name. Once a
        // commit was rewritten HEAD is A', the two differ, and HEAD stands for the local side.
        if (rebase->head && local.commit != rebase->head)
            local = {std::make_shared<SymbolicReference>(QStringLiteral("HEAD"), QStringLiteral("HEAD")), rebase->head};
        return {local, remote};
    }
    if (const auto* pick = state.as<RepositoryState::CherryPickInProgress>())
        return {sideOfReference(pick->head), sideOfReference(pick->cherryPickHead)};
    if (const auto* am = state.as<RepositoryState::AmInProgress>())
        return {sideOfReference(am->local), namedSide(QStringLiteral("patch"))};
    if (const auto* unmerged = state.as<RepositoryState::UnmergedFiles>())
        return {sideOfReference(unmerged->reference), namedSide(QStringLiteral("stash/patch"))};
    return {namedSide(QStringLiteral("local")), namedSide(QStringLiteral("remote"))};
}

krel::GitResult<QStringList> ConflictSides::conflictStages(const GitModule& gitModule, const QString& path)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    // The path is passed literally, so a file called "a*.txt" does not match others. `-u` lists
    // unmerged entries only: three lines when both sides changed a file, two when one side deleted
    // it.
    request.command = literalPathspecs({QStringLiteral("ls-files"), QStringLiteral("-u"), QStringLiteral("--"), path});
    krel::RunOptions options;
    options.silent = true;
    const auto response = request.run(options);
    if (!response.ok())
        return response.error();
    return response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
}

krel::GitResult<std::monostate> ConflictSides::stillConflicted(const GitModule& gitModule, const QString& path)
{
    const auto stages = conflictStages(gitModule, path);
    // A failing git is passed on as its own error and must not be read as "no conflict left".
    if (!stages.ok())
        return stages.error();
    if (stages.value().isEmpty())
        return resolvedMeanwhile(path);
    return std::monostate();
}

krel::ResultError ConflictSides::resolvedMeanwhile(const QString& path)
{
    return krel::ResultError(krel::ResultError::Kind::generic,
                             "'" + path + "' has no conflicts any more. It was resolved meanwhile.");
}

QString ConflictSides::subject(const QString& message)
{
    const qsizetype lineFeed = message.indexOf(u'\n');
    // "Fix it\n\nWhy" gives "Fix it"; trimming also drops the carriage return of a CRLF line end.
    return (lineFeed < 0 ? message : message.left(lineFeed)).trimmed();
}

void ConflictSides::loadDetails(const GitModulePtr& gitModule, const Sha& commit, QObject* receiver,
                                std::function<void(RevisionDetailsPtr)> deliver)
{
    if (!gitModule)
        return;
    // Both lambdas capture copies, as the parameters are references that may be gone by the time
    // the work runs.
    krel::runOffInterface(
        receiver, [gitModule, commit] { return git::revisions::details(*gitModule, commit); },
        [deliver](const auto& details) {
            if (details.ok())
                deliver(details.value());
        });
}

} // namespace krel
