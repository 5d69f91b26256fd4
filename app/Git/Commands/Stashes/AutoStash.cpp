/*
 * Sets the local changes aside in a stash and later puts back that same stash, which is known by
 * its commit id in between. `save` makes the stash and reads the top of the list to learn the id;
 * `pop` looks the id up again, turns its position into a selector and hands that to `applyStash`.
 * A pop that fails gets a message with a fixed opening, and `stoppedReapplying` recognises the
 * failure by that opening alone.
 */
#include "Git/Commands/Stashes/AutoStash.h"

#include "Git/Commands/Stashes/ApplyStash.h"
#include "Git/Commands/Stashes/StashLocalChanges.h"
#include "Git/Repository/ModuleRun.h"

namespace krel {

namespace {

// The ids on the stash list, newest first; empty when there is no stash.
GitResult<QStringList> stashIds(const GitModule& gitModule)
{
    // `git log` fails on a reference that does not exist, so the reference is checked first:
    // having no stash is a normal answer here, not an error.
    const auto exists = runInModule(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                QStringLiteral("--quiet"), QStringLiteral("refs/stash")},
                                    {.silent = true});
    // A positive exit status means git ran and did not find the reference, which gives an empty
    // list; other failures are passed on.
    if (!exists.ok())
        return exists.error().exitStatus > 0 ? GitResult<QStringList>(QStringList()) : exists.error();
    // Walking the reflog lists the entries themselves, not the ancestors of the newest one, so the
    // n-th id belongs to stash@{n}. The signature option keeps a user's log.showSignature setting
    // from mixing other lines in.
    const auto listed = runInModule(
        gitModule, {QStringLiteral("log"), QStringLiteral("--walk-reflogs"), QStringLiteral("--no-show-signature"),
                    QStringLiteral("--format=%H"), QStringLiteral("refs/stash"), QStringLiteral("--")});
    if (!listed.ok())
        return listed.error();
    return listed.value().stdoutText.split('\n', Qt::SkipEmptyParts);
}

// How a message names a stash the user may have to find again.
QString shortAndFullId(const Sha& stash)
{
    return stash.shortHexString() + " (" + stash.hexString() + ")";
}

// Shared by the message and the test for it, so that a change of wording keeps them in step.
QString reapplyStopPrefix()
{
    return QStringLiteral("Your local changes are safe in stash ");
}

} // namespace

namespace autostash {

GitResult<std::optional<Sha>> save(const GitModule& gitModule, const QString& message,
                                   const std::shared_ptr<JobMonitor>& monitor)
{
    const auto made = git::stashes::stashLocalChanges(gitModule, message, false, monitor);
    if (!made.ok())
        return made.error();
    // Without this return the newest entry would be an older stash of the user's, and a later
    // `pop` would put that one back.
    if (!made.value())
        return std::optional<Sha>();
    const auto ids = stashIds(gitModule);
    if (!ids.ok())
        return ids.error();
    const std::optional<Sha> newest = ids.value().isEmpty() ? std::nullopt : Sha::fromString(ids.value().first());
    if (!newest)
        return ResultError(ResultError::Kind::bug, QStringLiteral("The stash just made is not on the stash list"));
    return newest;
}

GitResult<std::monostate> pop(const GitModule& gitModule, const Sha& stash,
                              const std::shared_ptr<JobMonitor>& monitor)
{
    const auto ids = stashIds(gitModule);
    if (!ids.ok())
        return ids.error();
    // With the ids C, B, A on the list, stash B has index 1 and is popped as stash@{1}.
    const qsizetype index = ids.value().indexOf(stash.hexString());
    if (index < 0)
        return ResultError(ResultError::Kind::generic,
                           "The stash " + stash.shortHexString() +
                               " holding your local changes is no longer on the stash list. Its commit is " +
                               stash.hexString() + ".");
    // When the index conflicts, `applyStash` may fall back to a plain apply: that counts as
    // success here, yet the stash stays on the list.
    const auto popped = git::stashes::applyStash(gitModule, "stash@{" + QString::number(index) + "}", true, monitor);
    // A cancellation keeps its own kind, so that callers can still tell it from a failure.
    if (popped.ok() || popped.error().kind == ResultError::Kind::canceled)
        return popped;
    return ResultError(ResultError::Kind::generic, reapplyStopPrefix() + shortAndFullId(stash) +
                                                       ": git could not put them back cleanly.\n\n" +
                                                       popped.error().description());
}

bool stoppedReapplying(const ResultError& error)
{
    // The opening has to come first: the combined error of `keptInStash` begins with the other
    // failure's description, so the pop's part does not make it match.
    return error.text.startsWith(reapplyStopPrefix()) || error.description().startsWith(reapplyStopPrefix());
}

ResultError keptInStash(const Sha& stash)
{
    return ResultError(ResultError::Kind::generic,
                       "Canceled. Your local changes are kept in stash " + shortAndFullId(stash) + ".");
}

ResultError keptInStash(const ResultError& failure, const ResultError& popFailure)
{
    return ResultError(ResultError::Kind::generic,
                       failure.description() + "\n\n" + popFailure.description());
}

} // namespace autostash

} // namespace krel
