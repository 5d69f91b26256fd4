#include "Git/Commands/Revision/Patches/RebaseTest.h"

#include "Git/Commands/Merge/Merge.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

namespace krel::git::revisions {

namespace {

constexpr qsizetype kMostReplayedCommits = 50;

QString firstLine(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Replays the commits a rebase would pick, one at a time, as git merges them: a tip-to-tip merge
// misses a conflict that a middle commit meets and a later one undoes. Each step merges the commit
// into a throw-away commit of the tree so far whose parent is the commit's own parent, so that
// parent is the merge base as in a cherry-pick. Only unreferenced objects are written.
GitResult<RebaseTestResult> replayWouldConflict(const GitModule& gitModule, const QString& src, const QString& dst)
{
    const auto picks = runInModule(gitModule, {QStringLiteral("rev-list"), QStringLiteral("--reverse"),
                                               QStringLiteral("--no-merges"), QStringLiteral("--right-only"),
                                               QStringLiteral("--cherry-pick"), QStringLiteral("--end-of-options"),
                                               dst + QStringLiteral("...") + src});
    if (!picks.ok())
        return picks.error();
    const QStringList picked = picks.value().stdoutText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two runs of git a commit: a long branch would keep the sheet waiting for seconds, so it is
    // judged by merging its tip, and the answer says so.
    if (picked.size() > kMostReplayedCommits) {
        const auto conflict = git::merge::wouldConflict(gitModule, dst, src);
        if (!conflict.ok())
            return conflict.error();
        return conflict.value() ? RebaseTestResult::likelyConflict : RebaseTestResult::likelySuccess;
    }
    const auto start = runInModule(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                               QStringLiteral("--end-of-options"), dst + QStringLiteral("^{tree}")});
    if (!start.ok())
        return start.error();
    QString tree = firstLine(start.value().stdoutText);
    for (const QString& pick : picked) {
        const auto probe = runInModule(gitModule, {QStringLiteral("-c"), QStringLiteral("user.name=krel"),
                                                   QStringLiteral("-c"), QStringLiteral("user.email=krel@localhost"),
                                                   QStringLiteral("commit-tree"), tree, QStringLiteral("-p"),
                                                   pick + QStringLiteral("^"), QStringLiteral("-m"),
                                                   QStringLiteral("rebase test")});
        if (!probe.ok())
            return probe.error();
        const auto merge = runInModule(gitModule, {QStringLiteral("merge-tree"), QStringLiteral("--write-tree"),
                                                   QStringLiteral("--no-messages"), QStringLiteral("--end-of-options"),
                                                   firstLine(probe.value().stdoutText), pick},
                                       {.silent = true, .answerStatuses = {1}});
        if (!merge.ok())
            return git::merge::isConflictAnswer(merge.error()) ? GitResult<RebaseTestResult>(RebaseTestResult::conflict)
                                                                : GitResult<RebaseTestResult>(merge.error());
        tree = firstLine(merge.value().stdoutText);
    }
    return RebaseTestResult::success;
}

} // namespace

GitResult<RebaseTestResult> testRebase(const GitModule& gitModule,
                                       const Reference& src,
                                       const QString& dst)
{
    const auto base = runInModule(gitModule, {QStringLiteral("merge-base"), QStringLiteral("--end-of-options"),
                                              src.fullReference(), dst});
    if (!base.ok()) {
        logWarning("Cannot find the merge base of '" + src.fullReference() + "' and '" + dst +
                   "': " + base.error().description());
        return RebaseTestResult::unknown;
    }
    const QString baseText = base.value().stdoutText.trimmed();
    const auto baseSha = Sha::fromString(QStringView(baseText));
    if (!baseSha)
        return RebaseTestResult::unknown;
    if (*baseSha == src.sha())
        return RebaseTestResult::success; // already contained in the target: nothing to replay
    return replayWouldConflict(gitModule, src.sha().hexString(), dst);
}

} // namespace krel::git::revisions
