#include "Git/Commands/Submodules/SubmoduleDiffLoader.h"

#include "Git/Commands/Submodules/SubmoduleDiff.h"
#include "Git/Commands/Submodules/SubmoduleRepository.h"
#include "Git/Diff/UnmergedObjectIds.h"
#include "Git/Refs/ReadHead.h"
#include "platform/Log.h"

namespace krel {

namespace {

using krel::ResultError;

const QString subprojectPrefix = QStringLiteral("Subproject commit ");
constexpr qsizetype shaLength = 40;

ResultError parseError(const char* text) { return ResultError(ResultError::Kind::parseError, QString::fromLatin1(text)); }

// A change of the work tree itself (an unstaged row): the folder is where the user keeps the
// submodule, and one without its repository is the fault to name, with the update that mends it.
bool isWorkTreeChange(const ChangedFile& changedFile) { return changedFile.status() == ChangedFile::Status::none; }

ResultError missingFolderError(const QString& path)
{
    ResultError error(ResultError::Kind::generic,
                      "The folder of submodule '" + path
                          + "' is missing or empty. Update the submodule to check out its recorded commit.");
    // The submodule an update would mend.
    error.paths = {path};
    return error;
}

// Where the submodule's commits are read; null where none is kept here.
krel::GitResult<GitModulePtr> openSubmodule(const GitModule& gitModule, const ChangedFile& changedFile)
{
    if (isWorkTreeChange(changedFile) && !git::submodules::isCheckedOut(gitModule, changedFile.path()))
        return missingFolderError(changedFile.path());
    return git::submodules::repositoryOf(gitModule, changedFile.path());
}

std::optional<Sha> commitOrNone(const std::optional<Sha>& sha)
{
    return sha && !sha->isZero() ? sha : std::nullopt;
}

SubmoduleDiffLoader::Result content(const GitModulePtr& submodule, const ChangedFile& changedFile,
                                    const std::optional<Sha>& src, const std::optional<Sha>& dst, bool dirty)
{
    if (!submodule) {
        // No repository to read: the page names the change by the ids git records.
        SubmoduleDiffContent details{nullptr, nullptr, commitOrNone(src), commitOrNone(dst), {}};
        details.changedFile = changedFile;
        return std::make_shared<const SubmoduleCommitsDiffContent>(changedFile, std::move(details));
    }
    auto details = git::submodules::diff(submodule, src.value_or(Sha()), dst.value_or(Sha()), dirty, changedFile);
    if (!details.ok())
        return details.error();
    return std::make_shared<const SubmoduleCommitsDiffContent>(changedFile, std::move(details.value()));
}

} // namespace

krel::GitResult<std::optional<Sha>> SubmoduleDiffLoader::subprojectCommit(const Diff& diff,
                                                                           const std::optional<LineRange>& range)
{
    if (!range || range->isEmpty())
        return std::optional<Sha>();
    const QString& line = diff.lines[range->start];
    if (line.startsWith(subprojectPrefix) && line.size() - subprojectPrefix.size() >= shaLength)
        if (const auto sha = Sha::fromString(QStringView(line).mid(subprojectPrefix.size(), shaLength)))
            return std::optional<Sha>(*sha);
    return parseError("Cannot find src/dst in submodule diff");
}

SubmoduleDiffLoader::Result SubmoduleDiffLoader::loadSubmoduleDiffContent(const Diff& diff, const GitModule& gitModule,
                                                                          const ChangedFile& changedFile,
                                                                          krel::JobMonitor& monitor)
{
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    const SubChunk* sub = diff.chunks.empty() || diff.chunks.front().subChunks.empty()
        ? nullptr
        : &diff.chunks.front().subChunks.front();
    const auto src = subprojectCommit(diff, sub ? std::optional(sub->deleted) : std::nullopt);
    if (!src.ok())
        return src.error();
    const auto dst = subprojectCommit(diff, sub ? std::optional(sub->added) : std::nullopt);
    if (!dst.ok())
        return dst.error();
    // git writes no diff for a work tree change that is only untracked files inside the submodule:
    // its checked-out commit is both sides.
    const bool onlyUntracked = !sub && isWorkTreeChange(changedFile);
    if (!commitOrNone(src.value()) && !commitOrNone(dst.value()) && !onlyUntracked)
        return parseError("Cannot find chunk ranges in submodule diff");
    const auto submodule = openSubmodule(gitModule, changedFile);
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    if (!submodule.ok()) {
        logWarning("Can't open submodule '" + changedFile.path() + "'");
        return submodule.error();
    }
    std::optional<Sha> checkedOut;
    if (onlyUntracked && submodule.value()) {
        const auto head = resolveHeadSha(*submodule.value());
        if (!head.ok())
            return head.error();
        checkedOut = head.value();
    }
    // git marks a submodule "-dirty" for changed tracked files only: its files are asked for at
    // every work tree change, so that untracked ones are named too.
    const bool dirty = isWorkTreeChange(changedFile);
    auto result = onlyUntracked ? content(submodule.value(), changedFile, checkedOut, checkedOut, dirty)
                                : content(submodule.value(), changedFile, src.value(), dst.value(), dirty);
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    if (!result.ok())
        logWarning("Can't read submodule diff content '" + changedFile.path() + "'");
    return result;
}

SubmoduleDiffLoader::Result SubmoduleDiffLoader::loadUnmergedSubmoduleDiffContent(const QString& diffString,
                                                                                  const GitModule& gitModule,
                                                                                  const ChangedFile& changedFile,
                                                                                  krel::JobMonitor& monitor)
{
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    const auto ids = unmergedObjectIds(diffString);
    if (!ids)
        return parseError("Can't find src/dst in submodule merge diff");
    const auto submodule = openSubmodule(gitModule, changedFile);
    if (!submodule.ok())
        return submodule.error();
    return content(submodule.value(), changedFile, ids->first, ids->second, false);
}

} // namespace krel
