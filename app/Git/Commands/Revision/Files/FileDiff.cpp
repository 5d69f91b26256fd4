/*
 * Produces the parsed diff of one changed file. fileDiff chooses the two sides: a working
 * directory target goes to the uncommitted-diff code, and the others go to fileDiffBetween, which
 * builds the git arguments, runs git and parses the text. The source and destination prefixes are
 * shared with the uncommitted-diff code and have to be the same in the arguments and in the
 * parser. Cancellation and parse failures have error kinds of their own, which the caller uses to
 * decide what is logged.
 */
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Commands/AmendBase.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/PatchParser.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

namespace krel::git::revisions {

namespace {

const QString& srcPrefix()
{
    return git::workingDirectory::srcPrefix;
}
const QString& dstPrefix()
{
    return git::workingDirectory::dstPrefix;
}

// The sides arrive as the text given to git and are parsed into ids here, so that the content
// records which commit each side belongs to.
DiffContentPtr parsedContent(const std::shared_ptr<GitModule>& gitModule, const ChangedFile& changedFile,
    const Patch& patch, bool showEntireFile, const QString& src, const QString& dst)
{
    return std::make_shared<ParsedDiffContent>(
        changedFile, gitModule, patch.fileDiff(), showEntireFile,
        DiffSideCommits{Sha::fromString(QStringView(src)), Sha::fromString(QStringView(dst))});
}

} // namespace

GitResult<DiffContentPtr> fileDiff(const std::shared_ptr<GitModule>& gitModule,
    const RevisionDiffTarget& target, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, const std::shared_ptr<JobMonitor>& monitor)
{
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target))
        return workingDirectoryDiff(
            gitModule, target.sha(), changedFile, contextSize, ignoreWhitespaces, showEntireFile);
    const QString dst = target.sha().hexString();
    // The pointer is null for a target that is not a range, and that selects the first parent as
    // the source.
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target);
    // A root commit has no parent: its changes are against the empty tree.
    const auto src = range ? GitResult<QString>(range->src().hexString())
                           : revisionOrEmptyTree(*gitModule, dst + QStringLiteral("~1"));
    if (!src.ok())
        return src.error();
    auto result = fileDiffBetween(gitModule, src.value(), dst, changedFile, contextSize, ignoreWhitespaces,
                                  showEntireFile, monitor);
    // A canceled job is an expected outcome and is not logged here; a parse error is passed on
    // without a log entry too.
    if (!result.ok() && result.error().kind != ResultError::Kind::canceled
        && result.error().kind != ResultError::Kind::parseError)
        logError("Can't get changes for '" + changedFile.path() + "' between '" + src.value() + "' and '" + dst
                 + "': " + result.error().description());
    return result;
}

GitResult<DiffContentPtr> workingDirectoryDiff(
    const std::shared_ptr<GitModule>& gitModule, const Sha& sha, const ChangedFile& changedFile, int contextSize,
    bool ignoreWhitespaces, bool showEntireFile)
{
    // The target object lives only for the duration of one call, so its address must not be kept
    // beyond it. The lambda lets the same diff run again with another revision.
    auto diff = [&](const Sha& revision) {
        const WorkingDirectoryRevisionDiffTarget::Revision target(revision.hexString());
        return git::workingDirectory::fileDiff(
            gitModule, changedFile, &target, contextSize, ignoreWhitespaces, showEntireFile, false, false);
    };
    auto result = diff(sha);
    // When git does not know the revision, the diff is taken once more against the empty tree.
    // Other errors are returned without a second try.
    if (!result.ok() && isUnknownRevision(result.error()))
        result = diff(Sha::emptyTree());
    if (!result.ok())
        return result;
    // Callers rely on success meaning a ParsedDiffContent, so another content type is turned into
    // an error here instead of reaching them.
    if (!dynamic_cast<const ParsedDiffContent*>(result.value().get()))
        return ResultError(
            ResultError::Kind::bug, "Invalid diff content type for working directory diff with " + sha.hexString());
    return result;
}

GitResult<DiffContentPtr> fileDiffBetween(
    const std::shared_ptr<GitModule>& gitModule, const QString& src, const QString& dst, const ChangedFile& changedFile,
    int contextSize, bool ignoreWhitespaces, bool showEntireFile, const std::shared_ptr<JobMonitor>& monitor)
{
    // A job canceled before it starts costs no git process.
    if (monitor && monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    GitRequest request;
    request.currentDir = gitModule->path();
    request.command = fileDiffArguments(src, dst, changedFile, contextSize, ignoreWhitespaces, showEntireFile);
    const auto response = request.run({ .monitor = monitor });
    // Cancellation is checked again before the response is looked at, because a stopped run may
    // look like a git failure or hold only part of the diff.
    if (monitor && monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    const auto patch = PatchParser().parse(response.value().stdoutText, srcPrefix(), dstPrefix());
    if (!patch.ok())
        return ResultError(ResultError::Kind::parseError,
            "Can not parse '" + changedFile.path() + "' diff:" + patch.error().description());
    return parsedContent(gitModule, changedFile, *patch.value(), showEntireFile, src, dst);
}

QStringList fileDiffArguments(const QString& src, const QString& dst,
    const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces, bool showEntireFile)
{
    // The -c setting and --no-pager are options of git itself and must stand before "diff". The
    // others keep the output parseable whatever the user has configured: no external diff driver,
    // no color codes, fixed prefixes and unescaped non-ASCII paths. The source precedes the
    // destination, which makes it the old side.
    QStringList arguments { QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("--no-pager"),
        QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-color"),
        "--src-prefix=" + srcPrefix(), "--dst-prefix=" + dstPrefix(), QStringLiteral("--full-index"),
        QStringLiteral("--submodule=short"), src, dst };
    if (changedFile.oldPath())
        arguments << QStringLiteral("--find-renames");
    arguments
        += git::workingDirectory::hunkArguments(contextSize, ignoreWhitespaces, showEntireFile);
    // The "--" keeps a path from being read as a revision or an option. A renamed file needs its
    // old path as well, since git limits the diff to the given paths before it pairs renames; with
    // the new path alone it would show an added file.
    arguments = literalPathspecs(arguments << QStringLiteral("--") << changedFile.path());
    if (changedFile.oldPath())
        arguments << *changedFile.oldPath();
    return arguments;
}

} // namespace krel::git::revisions
