/*
 * Gathers the commits, references, remotes, bug trackers and changed files needed to show how a
 * submodule moved from one commit to another. Zero ids become empty optionals at the start, and
 * the helpers treat an empty side as "nothing to read" instead of an error. The commits are looked
 * up first; only when the repository has them do the walk, the header loading and the behind/ahead
 * count run. Everything is collected in locals and put into the result at the end, so a caller
 * gets either a full result or an error.
 */
#include "Git/Commands/Submodules/SubmoduleDiff.h"

#include "CoreBindings/Walks/BtBehindAheadCounts.h"
#include "CoreBindings/Walks/BtRevisionWalk.h"
#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Bugtracker/Bugtracker.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>

namespace krel::git::submodules {

namespace {

std::optional<Sha> commitOrNone(const Sha& sha)
{
    return sha.isZero() ? std::nullopt : std::optional<Sha>(sha);
}

ResultError bug(const QString& text) { return ResultError(ResultError::Kind::bug, text); }

GitResult<RevisionStoragePtr> revisionsBetween(
    const GitModulePtr& gitModule, const std::optional<Sha>& src, const std::optional<Sha>& dst)
{
    // With one side missing there is no range to walk, so an added or removed submodule shows an
    // empty one.
    if (!src || !dst)
        return RevisionStorage::empty();
    const CommitGraphCache cache(gitModule->path());
    const auto walk = BtRevisionWalk::range(gitModule->mainGitDirectory(), *src, *dst, cache);
    if (!walk.ok())
        return walk.error();
    auto storage = walk.value().storage(true, false);
    if (!storage)
        return bug(QStringLiteral("Too many commits between the submodule's commits"));
    return *storage;
}

// The given commits the submodule's repository lacks, abbreviated: the superproject may record a
// commit that was never fetched there, or one rewritten away upstream.
GitResult<QStringList> absentCommits(const GitModule& gitModule, const std::optional<Sha>& src,
                                     const std::optional<Sha>& dst)
{
    // Ids and input lines are added together, src before dst, so that answer line i belongs to
    // wanted[i].
    std::vector<Sha> wanted;
    QByteArray input;
    for (const auto& sha : {src, dst})
        if (sha) {
            wanted.push_back(*sha);
            input += sha->hexString().toLatin1() + '\n';
        }
    if (wanted.empty())
        return QStringList();
    // Both named: a submodule whose folder is gone is read from its git directory, whose
    // "core.worktree" still names that folder, and git started there would refuse to run.
    const auto response = runInModule(gitModule,
                                      {"--git-dir=" + gitModule.gitDirectory(), "--work-tree=" + gitModule.workTree(),
                                       QStringLiteral("cat-file"), QStringLiteral("--batch-check=%(objecttype)")},
                                      input);
    if (!response.ok())
        return response.error();
    // Git answers each id with one line: the object type, or the id followed by "missing". For a
    // present src and an absent dst the lines are "commit" and "<dst> missing", so only dst is
    // reported.
    const QStringList types = response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
    QStringList absent;
    // A missing answer line counts as absent, and so does an id that names something other than a
    // commit, such as a tree.
    for (size_t i = 0; i < wanted.size(); ++i)
        if (qsizetype(i) >= types.size() || types[qsizetype(i)] != QStringLiteral("commit"))
            absent << wanted[i].shortHexString();
    return absent;
}

ResultError absentCommitsError(const QString& path, const QStringList& absent)
{
    // One absent id reads "the commit A ... fetch it.", two read "the commits A and B ... fetch
    // them."
    ResultError error(ResultError::Kind::generic,
                      "Submodule '" + path + "' does not have " + (absent.size() == 1 ? "the commit " : "the commits ")
                          + absent.join(QStringLiteral(" and ")) + " recorded here. Update the submodule to fetch "
                          + (absent.size() == 1 ? "it." : "them."));
    // The submodule an update would mend.
    error.paths = {path};
    return error;
}

} // namespace

GitResult<SubmoduleDiffContent> diff(const GitModulePtr& gitModule, const Sha& src, const Sha& dst,
                                     bool loadChangedFiles, const ChangedFile& changedFile)
{
    const auto srcSha = commitOrNone(src);
    const auto dstSha = commitOrNone(dst);
    // Asked before anything else is read, so that an unfetched commit gives the message with the
    // remedy and not a failure from the walk or the header loading.
    const auto absent = absentCommits(*gitModule, srcSha, dstSha);
    if (!absent.ok())
        return absent.error();
    if (!absent.value().isEmpty())
        return absentCommitsError(changedFile.path(), absent.value());
    const auto storage = revisionsBetween(gitModule, srcSha, dstSha);
    if (!storage.ok())
        return storage.error();
    const QString commonGitDirectory = gitModule->mainGitDirectory();
    const auto config = GitConfig::read(QDir(commonGitDirectory).filePath(QStringLiteral("config")));
    if (!config.ok())
        return config.error();
    const QList<Remote> remotes = Remote::readRemotes(config.value()->sections(), {});
    const auto references = git::references::storage(*gitModule, *config.value());
    if (!references.ok())
        return references.error();
    const auto revisions = loadRevisions(*gitModule, srcSha, dstSha);
    if (!revisions.ok())
        return revisions.error();
    auto shownReferences = std::make_shared<const RepositoryReferences>(
        references.value()->replacingHead(dstSha), QStringList(), QStringList(), QStringList(), false);
    status::UncommittedPaths uncommitted;
    // When the files are not asked for, status is not run and both path lists in the result stay
    // empty.
    if (loadChangedFiles) {
        const auto paths = status::uncommittedPathsByKind(*gitModule);
        if (!paths.ok())
            return paths.error();
        uncommitted = paths.value();
    }
    BugtrackerCollection bugtrackers = bugtracker::definitions(*gitModule, remotes);
    int behind = 0, ahead = 0;
    // Both counts stay 0 when a side is missing or the two commits are the same.
    if (srcSha && dstSha && *srcSha != *dstSha) {
        const auto counts = BtBehindAheadCounts::read(commonGitDirectory, {{*srcSha, *dstSha}});
        if (!counts.ok())
            return counts.error();
        // One pair was asked for, so an empty answer means that pair could not be counted; front()
        // below relies on this check.
        if (counts.value().isEmpty())
            return bug("Failed to get behind-ahead between " + srcSha->hexString() + " and " + dstSha->hexString());
        behind = int(counts.value().front().first);
        ahead = int(counts.value().front().second);
    }
    SubmoduleDiffContent content{revisions.value().first, revisions.value().second, srcSha, dstSha,
                                 std::move(bugtrackers)};
    content.changedFile = changedFile;
    content.submoduleGitModule = gitModule;
    content.gitConfig = config.value();
    content.references = std::move(shownReferences);
    content.remotes = remotes;
    content.revisionStorage = storage.value();
    content.behind = behind;
    content.ahead = ahead;
    // Untracked paths appear in this list as well as in their own. The sum must be built before
    // the next line moves the untracked list away.
    content.changedFilePaths = uncommitted.changed + uncommitted.untracked;
    content.untrackedFilePaths = std::move(uncommitted.untracked);
    return content;
}

GitResult<std::pair<RevisionPtr, RevisionPtr>> loadRevisions(const GitModule& gitModule, const std::optional<Sha>& src,
                                                             const std::optional<Sha>& dst)
{
    // Holds only the ids that are given, src first; the headers are handed out below in this same
    // order.
    std::vector<Sha> shas;
    if (src)
        shas.push_back(*src);
    if (dst)
        shas.push_back(*dst);
    if (shas.empty())
        return std::pair<RevisionPtr, RevisionPtr>();
    const auto headers = git::log::loadRevisionHeaders(gitModule, shas);
    if (!headers.ok())
        return headers.error();
    // One header is expected per id asked for, also when src and dst are the same commit. A
    // shorter answer would make the indexing below run past the end.
    if (headers.value().size() != shas.size())
        return bug(src && dst ? QStringLiteral("Failed to find src or dst")
                              : src ? QStringLiteral("Failed to find src") : QStringLiteral("Failed to find dst"));
    // `next` steps only for a side that is given: with dst alone, header 0 goes to `second` and
    // `first` stays null.
    std::pair<RevisionPtr, RevisionPtr> revisions;
    size_t next = 0;
    if (src)
        revisions.first = std::make_shared<const Revision>(*src, headers.value()[next++]);
    if (dst)
        revisions.second = std::make_shared<const Revision>(*dst, headers.value()[next++]);
    return revisions;
}

} // namespace krel::git::submodules
