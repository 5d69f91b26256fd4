/*
 * Runs a sync as a state machine whose current state is the next-step file. start writes the
 * inputs into the sync folder and enters the loop in runSteps; continueSync enters the same loop
 * from what is on disk. Each step reads its inputs from the files, does its work and records the
 * following step as its last act, apart from the final one, which removes the folder and so ends
 * the loop. A LeanSyncLock, held for the whole run, keeps a second run of the same repository out.
 */
#include "Commands/LeanBranching/LeanSyncSteps.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/References/References.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Commands/Stashes/ApplyStash.h"
#include "Git/Commands/Stashes/StashLocalChanges.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Refs/RemoteBranch.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <unordered_set>

namespace krel {

namespace {

ResultError syncBug(const QString& text)
{
    return ResultError(ResultError::Kind::bug, text);
}

// Guards runningSyncs, the git directories with a run in progress. The set lives in memory, so it
// covers the runs of this process.
QMutex syncRunningMutex;
QSet<QString> runningSyncs;

// The text after the first "refs/heads/" of the synced branch's full name.
QString syncedBranchName(const QString& orig)
{
    // 11 is the length of "refs/heads/", so "refs/heads/feature/x" gives "feature/x". The prefix
    // must be present, which readOrig(true) has checked for the callers.
    return orig.mid(orig.indexOf(QStringLiteral("refs/heads/")) + 11);
}

// The parents of all commits lie in one flat array, and parentsIndexes says where those of a
// commit begin: if they begin at 3, choice 1 is parents()[4]. There is no bounds check, so callers
// compare with parentCount first.
Sha rangeParent(const RevisionStorage& range, size_t index, int choice)
{
    return range.parents()[size_t(range.parentsIndexes()[index] + choice)];
}

} // namespace

// directory_ is built from the member gitModule_, as the parameter has been moved from by then.
// This needs gitModule_ to be declared before directory_, because members are initialised in
// declaration order.
LeanSyncSteps::LeanSyncSteps(GitModulePtr gitModule, std::shared_ptr<CommitGraphCache> cache,
                             SubmodulesToUpdate submodules, std::shared_ptr<JobMonitor> monitor)
    : gitModule_(std::move(gitModule)), cache_(std::move(cache)), submodules_(std::move(submodules)),
      monitor_(std::move(monitor)), directory_(*gitModule_)
{
}

static ResultError syncAlreadyRunning()
{
    return ResultError(ResultError::Kind::generic, QStringLiteral("A sync of this repository is already running."));
}

LeanSyncSteps::Outcome LeanSyncSteps::start(const Start& start)
{
    // Taken before the folder is touched, so that a second start cannot overwrite the files of a
    // run in progress. It is held until this method returns, and so throughout runSteps.
    LeanSyncLock lock(*gitModule_);
    if (!lock.acquired())
        return syncAlreadyRunning();
    const QString failed = QStringLiteral("Cannot create .git/krel/sync directory");
    if (!directory_.create()) {
        log(failed);
        monitor_->update(0, failed, JobMonitorState::failed);
        return syncBug(failed);
    }
    bool written = directory_.write(LeanSyncFile::localMain, start.localMain) &&
                   directory_.write(LeanSyncFile::main, start.main) && directory_.write(LeanSyncFile::orig, start.orig) &&
                   directory_.write(LeanSyncFile::origHead, start.origHead.hexString());
    // For this file and the stash file presence is the message, so empty text is enough.
    // stashChanges later replaces the empty stash text with an id.
    if (written && !submodules_.submodules.empty())
        written = directory_.write(LeanSyncFile::updateSubmodules, QString());
    if (written && start.stash)
        written = directory_.write(LeanSyncFile::stash, QString());
    if (written && start.upstream)
        written = directory_.write(LeanSyncFile::upstream, *start.upstream);
    // Written last, since runSteps rejects a folder without next-step instead of running on
    // incomplete inputs.
    if (written)
        written = directory_.write(LeanSyncFile::nextStep, QStringLiteral("0"));
    if (!written) {
        // A half-written sync would run with steps left out; nothing has run yet, so drop it.
        directory_.remove();
        return syncBug("Cannot write to " + directory_.path());
    }
    // runSteps takes no lock of its own. Calling continueSync here would be refused, because this
    // run already holds the key.
    return runSteps();
}

LeanSyncSteps::Outcome LeanSyncSteps::continueSync()
{
    LeanSyncLock lock(*gitModule_);
    if (!lock.acquired())
        return syncAlreadyRunning();
    return runSteps();
}

LeanSyncSteps::Outcome LeanSyncSteps::runSteps()
{
    // The step is read from disk on each round, so a new sync and a resumed one take the same
    // path. A step that succeeds must record another step or remove the folder, or it would be
    // repeated without end.
    while (directory_.exists()) {
        const LeanSyncStep step = LeanSyncDirectory::parseStep(directory_.read(LeanSyncFile::nextStep));
        if (step == LeanSyncStep::invalid)
            return syncBug(QStringLiteral("Invalid sync directory. Cannot read next step"));
        // A rebase that fails in step 1 leaves next-step at 1, so continuing begins with step 1
        // again.
        if (Outcome outcome = runStep(step); !outcome.ok())
            return outcome;
    }
    return std::monostate();
}

LeanSyncSteps::Outcome LeanSyncSteps::runStep(LeanSyncStep step)
{
    switch (step) {
    case LeanSyncStep::stash: return stashChanges();
    case LeanSyncStep::syncWithUpstream: return syncWithUpstream();
    case LeanSyncStep::syncWithMain: return syncWithMain();
    case LeanSyncStep::moveUpstream: return moveUpstream();
    case LeanSyncStep::updateSubmodules: return updateSubmodules();
    case LeanSyncStep::reapplyStash: return reapplyStash();
    case LeanSyncStep::invalid: break;
    }
    return syncBug(QStringLiteral("Invalid sync directory. Cannot read next step"));
}

LeanSyncSteps::Outcome LeanSyncSteps::record(LeanSyncFile file, const QString& text) const
{
    // A step whose result is not recorded would run again, or the next one without it.
    if (!directory_.write(file, text))
        return syncBug("Cannot write to " + QDir(directory_.path()).filePath(LeanSyncDirectory::fileName(file)));
    return std::monostate();
}

LeanSyncSteps::Outcome LeanSyncSteps::writeNext(LeanSyncStep step) const
{
    return record(LeanSyncFile::nextStep, QString::number(int(step)));
}

void LeanSyncSteps::log(const QString& text) const
{
    monitor_->appendOutput(text + QLatin1Char('\n'));
}

// needsBranch is set by the steps that cut the short name out of the text for their log;
// moveUpstream uses the text as it stands.
GitResult<QString> LeanSyncSteps::readOrig(bool needsBranch) const
{
    const auto orig = directory_.read(LeanSyncFile::orig);
    if (!orig || (needsBranch && !orig->contains(QStringLiteral("refs/heads/"))))
        return syncBug(QStringLiteral("Invalid 'sync' content. Cannot read active branch"));
    return *orig;
}

// None is the normal result for a branch without upstream, whose file was not written. A text that
// RemoteBranch does not accept gives none too.
std::optional<LeanSyncSteps::Upstream> LeanSyncSteps::readUpstream() const
{
    const auto text = directory_.read(LeanSyncFile::upstream);
    if (!text)
        return std::nullopt;
    auto branch = RemoteBranch::create(*text, Sha(), QDateTime());
    if (!branch)
        return std::nullopt;
    // Braced initialisers are evaluated from left to right, so the name is read before the branch
    // is moved away.
    return Upstream{*text, branch->name(), std::move(branch)};
}

LeanSyncSteps::Outcome LeanSyncSteps::rebaseOnto(const QString& target)
{
    return git::rebase::onto(*gitModule_, target, std::nullopt, {.rebaseMerges = true}, monitor_);
}

// Both references are looked up anew on each call, because the rebase in syncWithMain can move the
// branch between the first call and the second. A failed lookup and a reference that does not
// exist are separate results of exactSha, and either one ends the step with an error.
GitResult<RevisionStoragePtr> LeanSyncSteps::rangeOfBranchAndUpstream(const QString& orig, const QString& upstream) const
{
    const auto branchSha = git::references::exactSha(*gitModule_, orig);
    if (!branchSha.ok())
        return branchSha.error();
    if (!branchSha.value())
        return syncBug(QStringLiteral("Cannot find active branch SHA"));
    const auto upstreamSha = git::references::exactSha(*gitModule_, upstream);
    if (!upstreamSha.ok())
        return upstreamSha.error();
    if (!upstreamSha.value())
        return syncBug(QStringLiteral("Cannot find upstream SHA"));
    const auto walk = BtRevisionWalk::range(gitModule_->mainGitDirectory(), *branchSha.value(), *upstreamSha.value(), *cache_);
    if (!walk.ok())
        return walk.error();
    const auto storage = walk.value().storage(true, false);
    if (!storage)
        return syncBug(QStringLiteral("Cannot list the commits between the branch and its upstream"));
    return *storage;
}

LeanSyncSteps::Outcome LeanSyncSteps::stashChanges()
{
    // Without this file the working copy was not dirty at the start, and there is nothing to
    // stash.
    if (!directory_.has(LeanSyncFile::stash))
        return writeNext(LeanSyncStep::syncWithUpstream);
    log(QStringLiteral("# Stash uncommitted changes:\n"));
    const QString message = "Krel sync autostash " + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const auto stashed = git::stashes::stashLocalChanges(*gitModule_, message, true, monitor_);
    if (!stashed.ok())
        return stashed.error();
    // When nothing was stashed the file stays empty, which reapplyStash takes as nothing to
    // restore.
    if (stashed.value()) {
        // Right after stashing, the new entry is the one refs/stash names. Its id is recorded
        // because its number in the list can change before the sync ends.
        const auto top = git::references::exactSha(*gitModule_, QStringLiteral("refs/stash"));
        if (!top.ok())
            return ResultError::unknownException(top.error().description());
        if (!top.value())
            return syncBug(QStringLiteral("Cannot find stash SHA after a successuful stash"));
        if (Outcome recorded = record(LeanSyncFile::stash, top.value()->hexString()); !recorded.ok())
            return recorded;
    }
    return writeNext(LeanSyncStep::syncWithUpstream);
}

// Rebases the branch onto its upstream and then records the path through the commits between them.
// Rebasing onto the main branch can give these commits new ids, so a recorded id could be stale in
// step 3, whereas a path can be walked again in the new history.
LeanSyncSteps::Outcome LeanSyncSteps::syncWithUpstream()
{
    const auto orig = readOrig(true);
    if (!orig.ok())
        return orig.error();
    const auto localMain = directory_.read(LeanSyncFile::localMain);
    if (!localMain)
        return syncBug(QStringLiteral("Invalid 'sync' content. Cannot read local main branch"));
    // Without an upstream no position is recorded; moveUpstream finds the same upstream missing
    // and moves on before it asks for one.
    if (const auto upstream = readUpstream()) {
        log("# Synchronize '" + syncedBranchName(orig.value()) + "' with '" + upstream->name + "':\n");
        if (Outcome rebased = rebaseOnto(upstream->fullReference); !rebased.ok())
            return rebased;
        const auto range = rangeOfBranchAndUpstream(orig.value(), upstream->fullReference);
        if (!range.ok())
            return range.error();
        // Without the path to the old upstream head, step 3 would push the branch's own tip,
        // publishing commits that were never meant for the upstream.
        const auto position = remotePosition(*range.value());
        if (!position)
            return syncBug(QStringLiteral("Cannot find the upstream head in the history of the branch"));
        QStringList lines;
        for (int choice : *position)
            lines << QString::number(choice);
        if (Outcome recorded = record(LeanSyncFile::upstreamPosition, lines.join(QLatin1Char('\n'))); !recorded.ok())
            return recorded;
    }
    // The main branch is not rebased onto itself, and steps 2 and 3 are passed over: when orig and
    // localMain are both "refs/heads/main", next-step becomes 4, otherwise 2.
    return writeNext(orig.value() == *localMain ? LeanSyncStep::updateSubmodules : LeanSyncStep::syncWithMain);
}

LeanSyncSteps::Outcome LeanSyncSteps::syncWithMain()
{
    const auto orig = readOrig(true);
    if (!orig.ok())
        return orig.error();
    const auto main = directory_.read(LeanSyncFile::main);
    if (!main)
        return syncBug(QStringLiteral("Invalid 'sync' content. Cannot read main branch"));
    log("# Synchronize '" + syncedBranchName(orig.value()) + "' with '" + *main + "':\n");
    if (Outcome rebased = rebaseOnto(*main); !rebased.ok())
        return rebased;
    return writeNext(LeanSyncStep::moveUpstream);
}

// Moves the upstream to the commit that the recorded path leads to in the rebased history, so that
// the branch's commits above it are not published. The range is computed afresh, as the branch may
// have been rewritten since the path was recorded.
LeanSyncSteps::Outcome LeanSyncSteps::moveUpstream()
{
    const auto upstream = readUpstream();
    if (!upstream)
        return writeNext(LeanSyncStep::updateSubmodules);
    const auto orig = readOrig(false);
    if (!orig.ok())
        return orig.error();
    const auto positionText = directory_.read(LeanSyncFile::upstreamPosition);
    if (!positionText)
        return syncBug(QStringLiteral("Invalid 'sync' content. Cannot read upstream position"));
    const auto range = rangeOfBranchAndUpstream(orig.value(), upstream->fullReference);
    if (!range.ok())
        return range.error();
    const auto resolved = resolvePosition(*range.value(), LeanSyncDirectory::parsePosition(*positionText));
    // An empty position, recorded when the range listed at most one commit, resolves to none, and
    // the branch's full name becomes the target.
    const QString target = resolved ? resolved->hexString() : orig.value();
    log("# Move '" + upstream->name + "' to '" + target + "':\n");
    // The branch was rebased onto the upstream it moves, which the lease holds where it was read.
    const git::loss::LosesNothing forward(git::loss::StepKind::forcePush);
    if (Outcome pushed = git::remotes::pushRevision(*gitModule_, *upstream->branch, target, monitor_); !pushed.ok())
        return pushed;
    return writeNext(LeanSyncStep::updateSubmodules);
}

LeanSyncSteps::Outcome LeanSyncSteps::updateSubmodules()
{
    // The file reflects the submodules known when the sync started, while the list used below is
    // the one handed to this run.
    if (!directory_.has(LeanSyncFile::updateSubmodules))
        return writeNext(LeanSyncStep::reapplyStash);
    log(QStringLiteral("# Update submodules:\n"));
    if (Outcome updated = git::submodules::updateAfterOperation(*gitModule_, submodules_, monitor_); !updated.ok())
        return updated;
    return writeNext(LeanSyncStep::reapplyStash);
}

LeanSyncSteps::Outcome LeanSyncSteps::reapplyStash()
{
    const auto recorded = directory_.read(LeanSyncFile::stash);
    // Removing the folder is what ends the sync, as runSteps loops for as long as it exists.
    const auto endSync = [this]() -> Outcome {
        if (!directory_.remove())
            return syncBug("Cannot remove " + directory_.path());
        return std::monostate();
    };
    // The file is missing when the working copy was not dirty at the start, and empty when
    // stashing found nothing to put away.
    if (!recorded || recorded->isEmpty())
        return endSync();
    log(QStringLiteral("# Apply stashed changes:\n"));
    const auto ids = git::stashes::ids(*gitModule_);
    if (!ids.ok())
        return ResultError::unknownException(ids.error().description());
    // Stashes made while the sync was paused move ours down the list; find it by id.
    const qsizetype index = ids.value().indexOf(recorded->trimmed());
    if (index < 0) {
        // Nothing is left to restore; keeping the folder would only repeat this step forever.
        const Outcome ended = endSync();
        if (!ended.ok())
            return ended;
        return syncBug("The sync ended without restoring your changes: its stash " + *recorded + " is gone.");
    }
    // The position in the list serves as the stash number: if the recorded id comes third, the
    // index is 2 and "stash@{2}" is applied.
    const Outcome popped = git::stashes::applyStash(*gitModule_, "stash@{" + QString::number(index) + "}", true, monitor_);
    // The folder goes even if applying failed, so a conflict here does not leave the sync paused.
    // The error from applying is returned ahead of one from the removal.
    const Outcome ended = endSync();
    if (!popped.ok())
        return popped;
    return ended;
}

// Describes the way from the first listed commit to the end of the range as parent choices, always
// the first parent. For A, B, C in a line, A adds 0 and expects B, B adds 0 and expects C, and the
// result is {0, 0}. A range of one commit or none gives an empty position, which differs from
// none: that means a commit on the path has no parent.
std::optional<std::vector<int>> LeanSyncSteps::remotePosition(const RevisionStorage& range)
{
    std::vector<int> position;
    if (range.count() == 0)
        return position;
    std::unordered_set<Sha> expected{range.shas().front()};
    // Stops before the last listed commit, which is where the path may end and so needs no parent.
    for (size_t i = 0; i + 1 < range.count(); ++i) {
        const Sha& sha = range.shas()[i];
        // Commits off the path, such as those from the other side of a merge, are passed over.
        // This relies on the range listing a child before its parent.
        if (!expected.erase(sha))
            continue;
        if (range.parentCount(i) < 1)
            return std::nullopt;
        position.push_back(0);
        expected.insert(rangeParent(range, i, 0));
    }
    return position;
}

// Walks a position from remotePosition through a newer range. With {0, 0} and A, B, C in a line,
// the first entry leads from A to B and the second from B to C, which is returned.
std::optional<Sha> LeanSyncSteps::resolvePosition(const RevisionStorage& range, std::vector<int> position)
{
    if (range.count() == 0 || position.empty())
        return std::nullopt;
    // Entries are taken from the end. remotePosition writes only zeros, so their number matters
    // and not their order.
    const auto take = [&position] {
        const int choice = position.back();
        position.pop_back();
        return choice;
    };
    std::unordered_set<Sha> expected;
    // A recorded choice the commit lacks ends the path there: nothing further is known.
    const auto follow = [&](size_t index, int choice) {
        if (choice >= 0 && choice < range.parentCount(index))
            expected.insert(rangeParent(range, index, choice));
    };
    follow(0, take());
    // The first commit has been followed already; it is not in expected, so this loop passes over
    // it.
    for (size_t i = 0; i < range.count() && !position.empty(); ++i) {
        if (!expected.erase(range.shas()[i]))
            continue;
        follow(i, take());
    }
    if (expected.empty())
        return std::nullopt;
    // At most one commit is expected at a time, since each later insertion comes after an erase,
    // so begin() is where the path ends.
    return *expected.begin();
}

// canonicalPath resolves symbolic links, so two routes to one repository give the same key. The
// mutex is held only while the set is used; the entry in the set marks the run.
LeanSyncLock::LeanSyncLock(const GitModule& gitModule) : key_(QDir(gitModule.gitDirectory()).canonicalPath())
{
    QMutexLocker locker(&syncRunningMutex);
    if (runningSyncs.contains(key_))
        return;
    runningSyncs.insert(key_);
    acquired_ = true;
}

LeanSyncLock::~LeanSyncLock()
{
    // A lock that was refused must leave the entry alone, as it belongs to the run that got there
    // first.
    if (!acquired_)
        return;
    QMutexLocker locker(&syncRunningMutex);
    runningSyncs.remove(key_);
}

// The answer can be out of date as soon as it is returned; to claim the repository, construct a
// lock and test acquired().
bool LeanSyncLock::isHeld(const GitModule& gitModule)
{
    QMutexLocker locker(&syncRunningMutex);
    return runningSyncs.contains(QDir(gitModule.gitDirectory()).canonicalPath());
}

} // namespace krel
