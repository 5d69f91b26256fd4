#include "Git/Commands/Loss/StepLoss.h"

#include "Git/Commands/Loss/StopEdits.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace krel::git::loss {

namespace {

struct Reference {
    QString name;
    QString object;
};

// The references under `prefixes` (every one without), each with the object it names; symbolic
// ones (a remote's HEAD) hold nothing of their own.
GitResult<std::vector<Reference>> references(const GitModule& gitModule, const QStringList& prefixes = {})
{
    const auto listed = runInModule(gitModule,
                                    QStringList{QStringLiteral("for-each-ref"),
                                                QStringLiteral("--format=%(refname)%00%(objectname)%00%(symref)"),
                                                QStringLiteral("--end-of-options")} +
                                        prefixes,
                                    {.silent = true});
    if (!listed.ok())
        return listed.error();
    std::vector<Reference> found;
    for (const QString& line : listed.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QChar(0));
        if (fields.size() == 3 && fields[2].isEmpty())
            found.push_back({fields[0], fields[1]});
    }
    return found;
}

bool startsWithAny(const QString& name, const QStringList& prefixes)
{
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString& prefix) { return name.startsWith(prefix); });
}

// A stash is named as the last holder, not counted as a home: dropping it loses what only it holds.
bool isHome(const QString& reference, const Step& step)
{
    if (step.takenReferences.contains(reference) || reference == QLatin1String("refs/stash"))
        return false;
    if (step.remote)
        return reference.startsWith("refs/remotes/" + *step.remote + "/");
    return true;
}

// The commits git reaches from `starts` but not from `homes`, one "id<TAB>subject" line each,
// newest first; `limit` stops at that many.
GitResult<QStringList> reachedOnlyFrom(const GitModule& gitModule, const QStringList& starts, const QStringList& homes,
                                       std::optional<int> limit = std::nullopt)
{
    if (starts.isEmpty())
        return QStringList();
    // On standard input: any number of references, and none read as an option.
    QByteArray input;
    for (const QString& start : starts)
        input += start.toUtf8() + '\n';
    for (const QString& home : homes)
        input += '^' + home.toUtf8() + '\n';
    QStringList arguments{QStringLiteral("log"), QStringLiteral("--format=%H%x09%s"), QStringLiteral("--ignore-missing")};
    if (limit)
        arguments << "--max-count=" + QString::number(*limit);
    const auto listed = runInModule(gitModule, arguments << QStringLiteral("--stdin"), input, {.silent = true});
    if (!listed.ok())
        return listed.error();
    return listed.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
}

GitResult<QSet<QString>> idsReachedOnlyFrom(const GitModule& gitModule, const QStringList& starts, const QStringList& homes)
{
    const auto lines = reachedOnlyFrom(gitModule, starts, homes);
    if (!lines.ok())
        return lines.error();
    QSet<QString> ids;
    for (const QString& line : lines.value())
        ids.insert(line.section(u'\t', 0, 0));
    return ids;
}

// The commits of a reflog's entries (none when there is no such reflog).
QStringList reflogEntries(const GitModule& gitModule, const QString& reference)
{
    const auto listed = runInModule(gitModule, {QStringLiteral("reflog"), QStringLiteral("show"), QStringLiteral("--format=%H"),
                                                QStringLiteral("--end-of-options"), reference},
                                    {.silent = true});
    return listed.ok() ? listed.value().stdoutText.split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

// The commit a work tree's HEAD holds when no branch is checked out there.
std::optional<QString> detachedHead(const GitModule& gitModule, const QString& workTree)
{
    const QStringList inWorkTree{QStringLiteral("-C"), workTree};
    if (runInModule(gitModule, inWorkTree + QStringList{QStringLiteral("symbolic-ref"), QStringLiteral("-q"), QStringLiteral("HEAD")},
                    {.silent = true})
            .ok())
        return std::nullopt;
    const auto head = runInModule(gitModule, inWorkTree + QStringList{QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                                                      QStringLiteral("-q"), QStringLiteral("HEAD")},
                                  {.silent = true});
    if (!head.ok())
        return std::nullopt;
    return head.value().stdoutText.trimmed();
}

// Steps that leave HEAD where it is: a detached HEAD still holds its commits afterwards.
bool leavesHead(StepKind kind)
{
    switch (kind) {
    case StepKind::deleteBranch:
    case StepKind::deleteRemoteBranch:
    case StepKind::deleteTag:
    case StepKind::dropStash:
    case StepKind::removeWorktree:
    case StepKind::pruneWorktrees:
    case StepKind::removeRemote:
    case StepKind::forceFetchTags:
        return true;
    default:
        return false;
    }
}

bool isDetached(const QString& headString)
{
    return !headString.isEmpty() && !headString.startsWith(QLatin1String("refs/"));
}

// Whether the step takes this work tree away, and with it what its HEAD holds.
bool removes(const Step& step, const Worktree& worktree)
{
    if (step.deletedWorkTree && QDir::cleanPath(*step.deletedWorkTree) == QDir::cleanPath(worktree.path))
        return true;
    // git keeps a locked one.
    return step.kind == StepKind::pruneWorktrees && worktree.isPrunable && !worktree.lockReason;
}

// The HEADs that still hold their commits afterwards, when detached: a branch checked out is a
// home as a reference. This work tree's counts when the step leaves it where it is, every other
// one's unless the step removes that work tree. None count on a server.
GitResult<QStringList> keptHeads(const GitModule& gitModule, const Step& step)
{
    QStringList heads;
    if (step.remote)
        return heads;
    if (leavesHead(step.kind))
        if (const auto head = detachedHead(gitModule, gitModule.workTree()))
            heads << *head;
    const auto worktrees = worktrees::list(gitModule);
    if (!worktrees.ok())
        return worktrees.error();
    for (const Worktree& worktree : worktrees.value())
        if (!worktree.isActive && isDetached(worktree.headString) && !removes(step, worktree))
            heads << worktree.headString;
    return heads;
}

GitResult<std::vector<LostCommit>> lostCommits(const GitModule& gitModule, const Step& step)
{
    const auto heads = keptHeads(gitModule, step);
    if (!heads.ok())
        return heads.error();
    QStringList homes = step.newTips + heads.value();
    QStringList starts = step.takenReferences + step.releasedCommits;
    if (step.deletedWorkTree)
        if (const auto head = detachedHead(gitModule, *step.deletedWorkTree))
            starts << *head;
    // Asked in widening circles: most steps lose nothing that HEAD, the new tips or a branch still
    // hold, and reading every reference, in a repository of very many tags, takes most of the time.
    // Each circle adds the references under `prefixes` (every one when none) but those under `skipped`;
    // the first adds none, the last is the whole walk below.
    const QStringList branches{QStringLiteral("refs/heads/"), QStringLiteral("refs/remotes/")};
    const struct {
        QStringList prefixes;
        QStringList skipped;
        bool addsReferences;
    } circles[] = {{{}, {}, false}, {branches, {}, true}, {{}, branches, true}};
    bool hasStash = false;
    for (const auto& [prefixes, skipped, addsReferences] : circles) {
        if (addsReferences) {
            const auto listed = references(gitModule, prefixes);
            if (!listed.ok())
                return listed.error();
            for (const Reference& reference : listed.value()) {
                if (isHome(reference.name, step) && !startsWithAny(reference.name, skipped))
                    homes << reference.object;
                hasStash = hasStash || reference.name == QLatin1String("refs/stash");
            }
        }
        if (!skipped.isEmpty())
            break;
        const auto beyond = reachedOnlyFrom(gitModule, starts, homes, 1);
        if (!beyond.ok())
            return beyond.error();
        if (beyond.value().isEmpty())
            return std::vector<LostCommit>();
    }
    const auto lines = reachedOnlyFrom(gitModule, starts, homes);
    if (!lines.ok())
        return lines.error();
    std::vector<LostCommit> lost;
    for (const QString& line : lines.value()) {
        LostCommit commit{line.section(u'\t', 0, 0), line.section(u'\t', 1)};
        if (!step.releasedOnly || step.releasedCommits.contains(commit.id))
            lost.push_back(commit);
    }
    // What the server still holds in its own logs is not known here.
    if (lost.empty() || step.remote)
        return lost;
    QStringList stashes = hasStash ? reflogEntries(gitModule, QStringLiteral("refs/stash")) : QStringList();
    stashes.removeIf([&](const QString& entry) { return step.droppedStashes.contains(entry); });
    const auto byStash = idsReachedOnlyFrom(gitModule, stashes, homes);
    if (!byStash.ok())
        return byStash.error();
    const auto byReflog = idsReachedOnlyFrom(gitModule, reflogEntries(gitModule, QStringLiteral("HEAD")), homes);
    if (!byReflog.ok())
        return byReflog.error();
    for (LostCommit& commit : lost) {
        if (byStash.value().contains(commit.id))
            commit.stillReached = LostCommit::StillReached::byStash;
        else if (byReflog.value().contains(commit.id))
            commit.stillReached = LostCommit::StillReached::byReflog;
    }
    return lost;
}

GitResult<std::monostate> addUncommittedFiles(const GitModule& gitModule, const Step& step, Loss& loss)
{
    const auto files = workingDirectory::uncommittedFiles(gitModule);
    if (!files.ok())
        return files.error();
    loss.changedFiles = files.value();
    if (step.atAStop || step.keepsUnstagedChanges) {
        const auto stopped = stopFiles(gitModule);
        if (!stopped.ok())
            return stopped.error();
        // Of the files that differ from HEAD, only those git's reset touches.
        if (step.keepsUnstagedChanges)
            loss.changedFiles.removeIf([&](const QString& path) { return !stopped.value().stagedOrConflicted.contains(path); });
        if (step.atAStop)
            loss.changedFiles.removeIf([&](const QString& path) { return stopped.value().asGitLeftThem.contains(path); });
    }
    const std::optional<Sha>& target = step.workTreeBecomes;
    if (!target)
        return std::monostate();
    // A file the target holds as it is now loses nothing: the reset brings the same back. The
    // rebase's own files at a stop are such files.
    const auto differing = workingDirectory::filesDifferingFrom(gitModule, *target);
    if (!differing.ok())
        return differing.error();
    const QSet<QString> differs(differing.value().cbegin(), differing.value().cend());
    loss.changedFiles.removeIf([&](const QString& path) { return !differs.contains(path); });
    // git replaces an untracked file where the commit has one, without a word.
    const auto arriving = workingDirectory::pathsOnlyIn(gitModule, *target);
    if (!arriving.ok())
        return arriving.error();
    const QSet<QString> changed(files.value().cbegin(), files.value().cend());
    const QDir workTree(gitModule.workTree());
    for (const QString& path : arriving.value()) {
        const QFileInfo file(workTree.filePath(path));
        if ((file.exists() || file.isSymLink()) && !changed.contains(path))
            loss.overwrittenFiles << path;
    }
    return std::monostate();
}

} // namespace

GitResult<Loss> of(const GitModule& gitModule, const Step& step)
{
    Loss loss;
    const auto commits = lostCommits(gitModule, step);
    if (!commits.ok())
        return commits.error();
    loss.commits = commits.value();
    for (const RebasedBranch& rebased : rebasedBranches(gitModule))
        if (step.takenReferences.contains(rebased.reference))
            loss.rebasedBranches.push_back(rebased);
    if (step.discardsUncommitted && step.deletedWorkTree) {
        // A folder already gone holds nothing.
        if (!QFileInfo(*step.deletedWorkTree).isDir())
            return loss;
        const auto files = status::uncommittedPathsByKind(gitModule, *step.deletedWorkTree);
        if (!files.ok())
            return files.error();
        loss.changedFiles = files.value().changed;
        loss.deletedFiles = files.value().untracked;
    } else if (step.discardsUncommitted) {
        const auto files = addUncommittedFiles(gitModule, step, loss);
        if (!files.ok())
            return files.error();
    }
    return loss;
}

} // namespace krel::git::loss
