/*
 * Finds branches under rebase by reading git's state files, first for the main git directory, then
 * for each entry under its worktrees folder.
 */
#include "Git/Commands/Loss/RebasedBranches.h"

#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Git/Repository/GitModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krel::git::loss {

namespace {

// The branch git records in a work tree's git directory while it rebases.
QString rebasedIn(const QString& gitDirectory)
{
    for (const QString& state : {QStringLiteral("rebase-merge"), QStringLiteral("rebase-apply")}) {
        QFile headName(QDir(gitDirectory).filePath(state + QStringLiteral("/head-name")));
        // A state folder without a readable head-name is passed over; if neither has one, the
        // result is empty.
        if (headName.open(QIODevice::ReadOnly))
            return QString::fromUtf8(headName.readAll()).trimmed();
    }
    return {};
}

} // namespace

std::vector<RebasedBranch> rebasedBranches(const GitModule& gitModule)
{
    const QDir common(gitModule.mainGitDirectory());
    std::vector<RebasedBranch> found;
    const auto add = [&](const QString& gitDirectory, const QString& workTree) {
        const QString reference = rebasedIn(gitDirectory);
        // Drops the empty result, and the "detached HEAD" text git writes when no branch is being
        // rebased.
        if (reference.startsWith(QLatin1String("refs/")))
            found.push_back({reference, workTree});
    };
    // "/repo/.git" gives the work tree "/repo".
    add(common.path(), QFileInfo(QDir::cleanPath(common.path())).path());
    const QDir linked(common.filePath(QStringLiteral("worktrees")));
    for (const QString& name : linked.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString entry = linked.filePath(name);
        const auto gitFile = worktrees::gitFileOf(entry);
        // A gitFile of "/wt/.git" gives "/wt"; without one, the entry's own folder stands in.
        add(entry, gitFile ? QFileInfo(*gitFile).path() : entry);
    }
    return found;
}

} // namespace krel::git::loss
