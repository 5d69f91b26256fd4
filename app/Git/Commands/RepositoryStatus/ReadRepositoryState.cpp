/*
 * Works out which git operation a repository is in the middle of by probing marker files and
 * folders in its git directory in a fixed order, where the first match wins. The entry point picks
 * out the unmerged files, then asks a reader object that borrows the module and the reference list
 * and looks at the disk anew on each call. Git may finish an operation meanwhile, so a merge,
 * rebase-merge, pick or revert marker that vanishes before it is read sends detection on to the
 * next test, while other read errors end it. The free functions at the end read single state files
 * and differ in whether a failure is an error, nothing or a default.
 */
#include "Git/Commands/RepositoryStatus/ReadRepositoryState.h"

#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Commands/Revision/ResolveName.h"
#include "Git/Refs/SymbolicReference.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace krel::git::status {

using Status = ChangedFile::Status;
using S = RepositoryState;

namespace {

const QString backupPrefix = QStringLiteral("backup/");

// The seven pairs accepted are those git status prints for a conflict: AA, AU, UA, UD, UU, DD and
// DU. Both columns have to be tested, since an added or deleted first column also occurs without a
// conflict: "AM" is a new staged file edited again.
bool isUnmerged(const ChangedFile& file)
{
    const Status x = file.status(), y = file.workingDirectoryStatus();
    return (x == Status::added && (y == Status::added || y == Status::unmerged)) ||
           (x == Status::unmerged && (y == Status::added || y == Status::deleted || y == Status::unmerged)) ||
           (x == Status::deleted && (y == Status::deleted || y == Status::unmerged));
}

// For files that must be there: a failed open is logged and returned with the system's message.
// The trim drops the newline git ends these files with, so that callers can compare or parse the
// text directly.
GitResult<QString> readTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError("Can't read " + path + ": " + file.errorString());
        return ResultError::unknownException(file.errorString());
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

// For files whose absence is normal: nothing is logged, and the text comes back untrimmed so that
// callers can split it into lines themselves.
std::optional<QString> readOptional(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// What git's log says the last step found: its closing comments name the culprit, or the commits
// it is among once only skipped ones are left; a later mark appends after them.
struct BisectFinding {
    std::optional<Sha> firstBad;
    std::vector<Sha> possibleFirstBad;
};

BisectFinding bisectFinding(const QString& logPath)
{
    const auto log = readOptional(logPath);
    if (!log)
        return {};
    static const QString culprit = QStringLiteral("# first bad commit: [");
    static const QString possible = QStringLiteral("# possible first bad commit: [");
    // Without the trim the final newline would make the last line an empty one, and the culprit
    // test below would never match.
    const QStringList lines = log->trimmed().split(u'\n');
    if (lines.isEmpty())
        return {};
    // The line reads "# first bad commit: [<40 hex digits>] <subject>", so the 40 characters after
    // the bracket are the id.
    if (lines.last().startsWith(culprit))
        return {Sha::fromString(QStringView(lines.last()).mid(culprit.size(), 40)), {}};
    BisectFinding finding;
    // Walks back from the end and stops at the first line of another kind, so only the closing
    // block counts. Inserting at the front restores the log's order: lines A, B, C are met as C,
    // B, A and end up as A, B, C.
    for (auto line = lines.crbegin(); line != lines.crend() && line->startsWith(possible); ++line)
        if (const auto sha = Sha::fromString(QStringView(*line).mid(possible.size(), 40)))
            finding.possibleFirstBad.insert(finding.possibleFirstBad.begin(), *sha);
    return finding;
}

// git lists the conflicted paths in the message of a merge that met conflicts, under a comment
// line "Conflicts:" in whatever comment character it uses.
bool mergeMessageListsConflicts(const QString& messagePath)
{
    const auto message = readOptional(messagePath);
    if (!message)
        return false;
    // "# Conflicts:" matches: "#" is neither letter nor digit, and the rest trims to "Conflicts:".
    // A plain "Conflicts:" in the user's own text starts with a letter and does not. The size test
    // comes first because front() must not be called on an empty line.
    for (const QStringView line : QStringView(*message).split(u'\n'))
        if (line.size() > 1 && !line.front().isLetterOrNumber() && line.mid(1).trimmed() == u"Conflicts:")
            return true;
    return false;
}

// Holds references to the module and the reference list rather than copies, so it must not outlive
// either. It caches nothing, so two calls can see different states of the disk.
class StateReader {
public:
    StateReader(const GitModule& module, const QList<ReferencePtr>& refs) : module_(module), refs_(refs) {}

    QString file(const QString& name) const { return QDir(module_.gitDirectory()).filePath(name); }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }
    bool isDirectory(const QString& name) const { return QFileInfo(file(name)).isDir(); }
    // The picks git's sequencer has yet to make. Its list still starts with the stopped pick,
    // which the user has committed by now and git drops on continue.
    int64_t sequencerStepsLeft() const
    {
        QFile todo(file(QStringLiteral("sequencer/todo")));
        // A pick of a single commit has no list, hence no further steps.
        if (!todo.open(QIODevice::ReadOnly))
            return 0;
        int64_t steps = 0;
        for (const QByteArray& line : todo.readAll().split('\n')) {
            const QByteArray step = line.trimmed();
            steps += !step.isEmpty() && !step.startsWith('#');
        }
        // Three picks still in the list give 2. An empty list would give -1 without the lower
        // bound.
        return std::max<int64_t>(steps - 1, 0);
    }
    // A rebase runs on a detached HEAD: the file holds the commit itself.
    std::optional<Sha> head() const { return readShaFromFile(file(QStringLiteral("HEAD"))); }
    GitResult<ReferencePtr> name(const QString& revision) const
    {
        return git::revisions::resolveName(module_, refs_, revision);
    }

    // What reading a state file gave; nothing when it failed because git removed the file
    // meanwhile (an operation finishing outside Krel), so that detection goes on.
    template <class T>
    std::optional<GitResult<T>> unlessGone(const QString& stateFile, GitResult<T> read) const
    {
        // The read has already been made when this test runs, so a marker missing now explains the
        // failure. If it is still there, the error is passed on.
        if (!read.ok() && !exists(stateFile))
            return std::nullopt;
        return read;
    }

    // The branch git rebases, by the name it keeps: another branch at the same commit is not it.
    std::optional<ReferencePtr> rebasedBranch(const QDir& dir) const
    {
        // The file holds a full name such as "refs/heads/topic", hence the comparison with full
        // references. For a rebase started on a detached HEAD it holds no reference name, nothing
        // matches, and callers fall back to the old head.
        const auto headName = readOptional(dir.filePath(QStringLiteral("head-name")));
        if (!headName)
            return std::nullopt;
        const QString name = headName->trimmed();
        for (const auto& reference : refs_)
            if (reference->fullReference() == name)
                return reference;
        return std::nullopt;
    }

    // Both "git am" and a rebase that applies patches use this folder. The "onto" file tells them
    // apart: when it cannot be read, the state is reported as an am.
    GitResult<RepositoryState> rebaseApply(S::Files unmerged) const
    {
        // Needed in both cases: an am reports it directly, and a rebase falls back to it when its
        // branch is not among the references.
        const auto oldHead = name(QStringLiteral("ORIG_HEAD"));
        if (!oldHead.ok())
            return oldHead.error();
        const QDir dir(file(QStringLiteral("rebase-apply")));
        // "next" is the number of the current step, counted from 1, so next - 1 steps are
        // finished: next 3 and last 5 mean 2 of 5. With both files missing the result is 0 of 0.
        const int64_t next = readIntFromFile(dir.filePath("next")).value_or(1);
        const int64_t last = readIntFromFile(dir.filePath("last")).value_or(0);
        const auto onto = readHeadReferenceFromFile(dir.filePath("onto"), refs_);
        if (!onto.ok())
            return RepositoryState(S::AmInProgress{oldHead.value(), next - 1, last, std::move(unmerged)});
        return RepositoryState(S::RebaseInProgress{
            onto.value(), rebasedBranch(dir).value_or(oldHead.value()),
            readShaFromFile(dir.filePath("original-commit")), next - 1, last,
            std::move(unmerged), false, std::nullopt, head()});
    }

    // Nothing when the rebase's own files are gone: git is finishing, detection goes on.
    std::optional<GitResult<RepositoryState>> rebaseMerge(S::Files unmerged) const
    {
        const QDir dir(file(QStringLiteral("rebase-merge")));
        const auto oldHead = readHeadReferenceFromFile(dir.filePath("orig-head"), refs_);
        if (!oldHead.ok())
            return missingOr(dir.filePath("orig-head"), oldHead.error());
        const auto onto = readHeadReferenceFromFile(dir.filePath("onto"), refs_);
        if (!onto.ok())
            return missingOr(dir.filePath("onto"), onto.error());
        // From the root git rebases onto an empty commit of its own, which no one has seen.
        const bool fromRoot = onto.value() && readShaFromFile(dir.filePath("squash-onto")) == onto.value()->sha();
        const int64_t todo = countTodoLines(dir.filePath("git-rebase-todo"));
        const auto done = readDoneShas(dir.filePath("done"));
        // The last line git moved to "done" is the step it is at or stopped on.
        const std::optional<Sha> current = done.empty() ? std::nullopt : std::optional<Sha>(done.back());
        // The "current-fixups" file exists while a chain of fixup or squash steps is under way;
        // the amend file is not consulted then.
        std::optional<Sha> amend = QFileInfo::exists(dir.filePath("current-fixups"))
                                       ? std::nullopt
                                       : readShaFromFile(dir.filePath("amend"));
        // git keeps the file until the rebase goes on; once HEAD has moved, the commit is amended.
        if (amend && head() != amend)
            amend.reset();
        // With 3 commits in "done" and 4 lines to do, the state says 2 of 7, because the third is
        // still the current one. With nothing done it says 0 of the remaining lines, and the lower
        // bound keeps the first number from being -1.
        const auto count = int64_t(done.size());
        // Git stopped before its first step (its editor went away): nothing is rebased yet.
        return GitResult<RepositoryState>(RepositoryState(S::RebaseInProgress{fromRoot ? nullptr : onto.value(),
                                                                              rebasedBranch(dir).value_or(oldHead.value()), current,
                                                                              std::max<int64_t>(count - 1, 0), count + todo,
                                                                              std::move(unmerged), true, amend, head()}));
    }

private:
    // Only a file that could not be opened and is absent now counts as a finishing rebase. A file
    // that is there but holds no id gives a parse error, which is returned.
    static std::optional<GitResult<RepositoryState>> missingOr(const QString& path, const ResultError& error)
    {
        if (error.kind == ResultError::Kind::unknownException && !QFileInfo::exists(path))
            return std::nullopt;
        return GitResult<RepositoryState>(error);
    }

    const GitModule& module_;
    const QList<ReferencePtr>& refs_;
};

} // namespace

// The order of the tests is part of the result, because markers coexist. A rebase that stops on a
// conflict can leave CHERRY_PICK_HEAD beside its own folder, so the rebase folders are tested
// before it.
GitResult<RepositoryState> repositoryState(const GitModule& gitModule,
                                           const std::vector<ChangedFile>& changedFiles,
                                           const QList<ReferencePtr>& references)
{
    const Stopwatch stopwatch(QStringLiteral("Repository state"));
    // A guard, so that each of the many returns below is timed.
    const auto traced = qScopeGuard([&] { stopwatch.traceElapsedTime(); });
    S::Files unmerged;
    for (const auto& file : changedFiles)
        if (isUnmerged(file))
            unmerged.push_back(file);
    const StateReader reader(gitModule, references);

    const QString mergeHeadFile = QStringLiteral("MERGE_HEAD");
    if (reader.exists(mergeHeadFile))
        if (const auto mergeHead = reader.unlessGone(mergeHeadFile, reader.name(mergeHeadFile))) {
            if (!mergeHead->ok())
                return mergeHead->error();
            const auto head = reader.name(QStringLiteral("HEAD"));
            if (!head.ok())
                return head.error();
            // Stays true after the user has resolved the last file, because the prepared message
            // still lists the paths. It has to be computed before the list is moved into the
            // state.
            const bool hadConflicts = !unmerged.empty() || mergeMessageListsConflicts(reader.file(QStringLiteral("MERGE_MSG")));
            return RepositoryState(
                S::MergeInProgress{head.value(), mergeHead->value(), std::move(unmerged), hadConflicts});
        }
    if (reader.isDirectory(QStringLiteral("rebase-apply")))
        return reader.rebaseApply(std::move(unmerged));
    // Gets a copy of the unmerged files, not a move: if the rebase turns out to be finishing, the
    // tests below still need the list.
    if (reader.isDirectory(QStringLiteral("rebase-merge")))
        if (auto state = reader.rebaseMerge(unmerged))
            return *state;
    const QString pickHeadFile = QStringLiteral("CHERRY_PICK_HEAD");
    if (reader.exists(pickHeadFile))
        if (const auto picked = reader.unlessGone(pickHeadFile, reader.name(pickHeadFile))) {
            if (!picked->ok())
                return picked->error();
            const auto head = reader.name(QStringLiteral("HEAD"));
            if (!head.ok())
                return head.error();
            return RepositoryState(S::CherryPickInProgress{head.value(), picked->value(), std::move(unmerged),
                                                           reader.sequencerStepsLeft()});
        }
    const QString revertHeadFile = QStringLiteral("REVERT_HEAD");
    if (reader.exists(revertHeadFile))
        if (const auto sha = reader.unlessGone(revertHeadFile, revisions::revisionSha(gitModule, revertHeadFile))) {
            if (!sha->ok())
                return sha->error();
            return RepositoryState(S::RevertInProgress{sha->value(), std::move(unmerged)});
        }
    // Git keeps this folder beside CHERRY_PICK_HEAD or REVERT_HEAD during a series, so it is
    // tested after them. Reaching this line means that the stopped step has been concluded and the
    // series has yet to go on.
    if (reader.isDirectory(QStringLiteral("sequencer")))
        return RepositoryState(S::SequencerInProgress{reader.sequencerStepsLeft()});
    // A squash merge writes no MERGE_HEAD; its prepared message is the only marker.
    if (reader.exists(QStringLiteral("SQUASH_MSG")))
        return RepositoryState(S::SquashInProgress{std::move(unmerged)});
    // Conflicts without a marker of their own, as a stash pop can leave them.
    if (!unmerged.empty()) {
        const auto head = reader.name(QStringLiteral("HEAD"));
        if (!head.ok())
            return head.error();
        return RepositoryState(S::UnmergedFiles{head.value(), std::move(unmerged)});
    }
    // Tested last, so a merge, pick or conflict met during a bisect is reported instead of the
    // bisect until it is settled.
    if (reader.exists(QStringLiteral("BISECT_START"))) {
        const auto start = readGitPointFromFile(reader.file(QStringLiteral("BISECT_START")), references);
        if (!start.ok())
            return start.error();
        // Stays empty when the file is missing or holds no id; neither is an error.
        std::optional<Sha> expected;
        if (const auto text = readOptional(reader.file(QStringLiteral("BISECT_EXPECTED_REV"))))
            expected = Sha::fromString(QStringView(text->trimmed()));
        BisectFinding finding = bisectFinding(reader.file(QStringLiteral("BISECT_LOG")));
        return RepositoryState(S::BisectInProgress{start.value(), expected, finding.firstBad,
                                                   std::move(finding.possibleFirstBad)});
    }
    return RepositoryState(S::Ok{});
}

// The two failures must stay distinct: an unreadable file gives the error of readTrimmed, text
// that is no id gives a parse error. The rebase detection takes only the first as a sign that git
// removed the file.
GitResult<ReferencePtr> readHeadReferenceFromFile(const QString& path,
                                                  const QList<ReferencePtr>& refs)
{
    const auto text = readTrimmed(path);
    if (!text.ok())
        return text.error();
    const auto sha = Sha::fromString(QStringView(text.value()));
    if (!sha)
        return ResultError(ResultError::Kind::parseError, "Cannot parse sha in '" + text.value() + "'");
    return git::revisions::referenceFor(*sha, refs, [](const Reference& reference) {
        return !reference.name().startsWith(backupPrefix);
    });
}

// Tries an id first, then the name of a known reference, and otherwise wraps the text as it
// stands, for instance a branch deleted since. Only an unreadable file is an error.
GitResult<std::shared_ptr<const GitPoint>> readGitPointFromFile(
    const QString& path, const QList<ReferencePtr>& refs)
{
    const auto text = readTrimmed(path);
    if (!text.ok())
        return text.error();
    if (const auto sha = Sha::fromString(QStringView(text.value())))
        return std::shared_ptr<const GitPoint>(
            std::make_shared<const SymbolicReference>(sha->hexString(), sha->shortHexString()));
    for (const auto& reference : refs)
        if (reference->name() == text.value())
            return std::shared_ptr<const GitPoint>(reference);
    return std::shared_ptr<const GitPoint>(std::make_shared<const SymbolicReference>(text.value(), text.value()));
}

// A missing file gives nothing silently, while text that is no id is logged too. A HEAD that
// points to a branch therefore gives nothing.
std::optional<Sha> readShaFromFile(const QString& path)
{
    const auto text = readOptional(path);
    if (!text)
        return std::nullopt;
    // Kept in a variable because the view passed to the parser does not own its characters.
    const QString trimmed = text->trimmed();
    const auto sha = Sha::fromString(QStringView(trimmed));
    if (!sha)
        logError("Cannot read sha in '" + trimmed + "'");
    return sha;
}

// A missing file, text that is no number and a number too large for 64 bits all give nothing, so
// callers choose one default for them.
std::optional<int64_t> readIntFromFile(const QString& path)
{
    const auto text = readOptional(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int64_t countTodoLines(const QString& path)
{
    const auto text = readOptional(path);
    // A missing list counts as one step, not none: with 3 commits done, the rebase then shows a
    // total of 4.
    if (!text)
        return 1;
    int64_t count = 0;
    for (const QStringView line : QStringView(*text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !rebasecomment::isCommentLine(line))
            ++count;
    }
    return count;
}

// Gives the commits in the order they were run. Lines without an id, such as "exec" steps, are
// left out: short ones by the length test, longer ones because the text after the command does not
// parse.
std::vector<Sha> readDoneShas(const QString& path)
{
    std::vector<Sha> shas;
    const auto text = readOptional(path);
    if (!text)
        return shas;
    const QString trimmedText = text->trimmed();
    for (const QStringView line : QStringView(trimmedText).split(u'\n')) {
        // "pick", a blank and a full id of 40 digits make 45 characters.
        if (line.trimmed().isEmpty() || rebasecomment::isCommentLine(line) || line.size() < 45)
            continue;
        qsizetype blank = line.indexOf(u' ');
        if (blank < 0)
            continue;
        // "f -C <commit>": the commit follows the option.
        if (line.mid(blank + 1, 3) == u"-C " || line.mid(blank + 1, 3) == u"-c ")
            blank += 3;
        // Takes the blank and the 40 digits after it, then trims the blank. In "pick <id>
        // <subject>" it starts at index 4; in "fixup -C <id>" the first blank is at 5 and the
        // shift by 3 moves it to 8, just before the id.
        if (const auto sha = Sha::fromString(line.mid(blank, 41).trimmed()))
            shas.push_back(*sha);
    }
    return shas;
}

} // namespace krel::git::status
