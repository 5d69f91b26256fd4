#include "Sheets/Errors/GitOutputHints.h"

#include <QStringList>

#include <algorithm>

namespace krel::GitOutputHints {

namespace {

const QLatin1String staleLease("(stale info)");

// git marks a refused deletion "(delete) -> <branch>"; any other refused line is a push of commits.
bool onlyDeletionsRefused(const QString& output)
{
    const QStringList lines = output.split(u'\n');
    return std::all_of(lines.begin(), lines.end(), [](const QString& line) {
        return !line.contains(staleLease) || line.contains(QLatin1String("(delete) -> "));
    });
}

// git names a lease that no longer holds only "stale info"; a user needs to hear what happened and
// what to do next.
QString withLeaseHint(const QString& output)
{
    if (!output.contains(staleLease))
        return output;
    if (onlyDeletionsRefused(output))
        return output + QStringLiteral("\nkrel: the branch on the remote moved since it was last fetched: someone "
                                       "else pushed to it.\nkrel: it was not deleted, so that their commits are not "
                                       "lost.\nkrel: fetch to see their commits, then delete it again if it should "
                                       "still go.");
    return output + QStringLiteral("\nkrel: the branch on the remote is no longer where it was when the push was "
                                   "prepared: someone else pushed to it.\nkrel: the force push was refused so that "
                                   "their commits are not lost.\nkrel: fetch, look at their commits, then pull or "
                                   "push again.");
}

// With the merge's autostash git names `git stash pop`, but the changes wait outside the stash list
// and come back by themselves: popping would take someone else's stash, or fail.
QString withAutostashHint(const QString& output)
{
    const QString gitHint = QStringLiteral("When finished, apply stashed changes with `git stash pop`");
    if (!output.contains(gitHint))
        return output;
    QStringList lines = output.split(u'\n');
    lines.removeAll(gitHint);
    return lines.join(u'\n') + QStringLiteral("\nkrel: your local changes were set aside; git puts them back once "
                                              "the merge is committed or aborted.");
}

} // namespace

QString explained(const QString& gitOutput)
{
    return withAutostashHint(withLeaseHint(gitOutput));
}

} // namespace krel::GitOutputHints
