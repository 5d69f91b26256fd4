/*
 * Builds git command lines for uncommitted changes, runs them and returns diff contents or raw
 * patches. fileDiff refuses some untracked paths first, lets fileDiffArguments choose between git
 * diff and git diff-index, then decodes the bytes and either classifies an unmerged diff or hands
 * the text to PatchParser. amendedFileDiff takes the same path with an Amend target, while
 * stagedPatch and binaryPatch return git's output unparsed. An untracked file needs its own
 * folder, options and path arguments, and these have to be chosen together.
 */
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"

#include "Git/Commands/AmendBase.h"
#include "Git/Commands/DiffOutput.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/LfsPointerDiff.h"
#include "Git/Patch/PatchParser.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/PathHelpers.h"
#include "GitValues/Sha.h"
#include "Runs/GitRequest.h"
#include "platform/FileManagerExtensions.h"
#include "platform/Log.h"

#include <QDir>
#include <QUtf8StringView>

namespace krel::git::workingDirectory {

// Both go to git in prefixesAndFullIndex and to PatchParser in fileDiff; the two uses must agree
// or the parser cannot tell where a path begins.
const QString srcPrefix = QStringLiteral("krelSrcPrefix/");
const QString dstPrefix = QStringLiteral("krelDstPrefix/");

namespace {

using Status = ChangedFile::Status;

// Binary notices are short; a long diff is text whatever it holds.
constexpr qsizetype maxBinaryNoticeLength = 3072;

// Options before the subcommand belong to git itself, so they have to come first. With
// core.quotepath off, a name such as "é.txt" is printed as it is and not as octal escapes.
QStringList diffStart(const char* subcommand)
{
    return {QStringLiteral("-c"),
            QStringLiteral("core.quotepath=false"),
            QStringLiteral("--no-pager"),
            QLatin1String(subcommand),
            QStringLiteral("--find-renames")};
}

// No textconv: staging and discarding apply these patches to the real contents.
QStringList prefixesAndFullIndex()
{
    // The options pin the output against the user's configuration: an external diff tool, colours
    // or other prefixes would change the text that is parsed.
    return {QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"), QStringLiteral("--no-color"),
            "--src-prefix=" + srcPrefix,
            "--dst-prefix=" + dstPrefix, QStringLiteral("--full-index")};
}

// The index against a revision: what an amended commit would hold.
QStringList diffIndexAgainst(const QString& revision, bool cached)
{
    QStringList arguments = diffStart("diff-index") + prefixesAndFullIndex();
    arguments << QStringLiteral("--patch") << revision;
    // Without --cached, diff-index compares the revision with the work tree instead of the index.
    if (cached)
        arguments << QStringLiteral("--cached");
    return arguments;
}

// A path where git cannot be given "--" before it must not read as an option.
QString notAnOption(const QString& path) { return path.startsWith(u'-') ? "./" + path : path; }

// Neither kind has an index entry to compare with. The answer selects --no-index, the /dev/null
// side and the folder git runs in, so those three stay in step.
bool isUntracked(const ChangedFile& file)
{
    return file.workingDirectoryStatus() == Status::untracked || file.workingDirectoryStatus() == Status::ignored;
}

void appendPaths(QStringList& arguments, const ChangedFile& file)
{
    // The empty old side comes first, so that the whole file shows as added.
    if (isUntracked(file))
        arguments << QStringLiteral("/dev/null");
    arguments << file.path();
    // A rename needs both names: limited to the new one, git would see an added file and find no
    // rename.
    if (file.oldPath())
        arguments << *file.oldPath();
}

// git diff --no-index finds an untracked file from the folder it runs in, not from the work tree.
QString diffFolder(const GitModule& gitModule, const ChangedFile* file)
{
    return file && isUntracked(*file) ? gitModule.workTree() : gitModule.path();
}

// A failure is logged here and still returned, so the caller has to check the result.
GitResult<QString> uncommittedPatch(const GitModule& gitModule, const QStringList& arguments)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = arguments;
    auto text = DiffOutput::text(request.run());
    if (!text.ok())
        logWarning("A problem accured during getting uncommitted changes");
    return text;
}

} // namespace

GitResult<DiffContentPtr> fileDiff(const std::shared_ptr<GitModule>& gitModule, const ChangedFile& changedFile,
                                   const WorkingDirectoryRevisionDiffTarget* revisionTarget, int contextSize,
                                   bool ignoreWhitespaces, bool showEntireFile, bool loadLargeUntrackedFiles,
                                   bool resolvedConflict)
{
    // Checked before git starts, so that a large file is never read just to be refused.
    if (auto tooLarge = largeUntrackedFileError(*gitModule, changedFile, loadLargeUntrackedFiles))
        return *tooLarge;
    // git lists a repository inside the work tree as one untracked folder: there is no text to compare.
    if (isUntracked(changedFile) && changedFile.path().endsWith(u'/'))
        return ResultError(ResultError::Kind::generic, "'" + changedFile.path().chopped(1) +
                                                           "' is a git repository of its own: its files are not "
                                                           "part of this one until it is added as a submodule.");
    GitRequest request;
    request.currentDir = diffFolder(*gitModule, &changedFile);
    request.command = fileDiffArguments(changedFile, revisionTarget, contextSize, ignoreWhitespaces, showEntireFile,
                                        resolvedConflict);
    // Raw bytes are needed because the encoding is decided below, from the whole output.
    const auto bytes = DiffOutput::bytes(request.run({.out = StreamOutput::bytes(), .silent = true}));
    if (!bytes.ok()) {
        logError("Cannot read the diff of '" + changedFile.path() + "': " + bytes.error().description());
        return bytes.error();
    }
    // One invalid sequence anywhere makes the whole text Latin-1. That maps each byte to one
    // character, for example E9 to U+00E9, so the original bytes can be recovered from the text.
    const bool latin1 = !QUtf8StringView(bytes.value()).isValidUtf8();
    const QString text = latin1 ? QString::fromLatin1(bytes.value()) : QString::fromUtf8(bytes.value());
    // A resolved conflict skips this branch: its command compares just two versions, which gives
    // an ordinary diff for the parser.
    if (changedFile.changeType() == ChangedFile::ChangeType::unmerged && !resolvedConflict) {
        return DiffContentPtr(std::make_shared<UnmergedDiffContent>(
            changedFile, gitModule, text, unmergedContentType(text, changedFile.isSubmodule())));
    }
    const auto patch = PatchParser().parse(text, srcPrefix, dstPrefix);
    if (!patch.ok())
        return ResultError(ResultError::Kind::parseError,
                           "Failed to parse '" + changedFile.path() + "' diff: " + patch.error().description());
    DiffPtr diff = patch.value()->fileDiff();
    if (diff && latin1) {
        // The flag goes on a copy, and the parsed patch keeps its own Diff unchanged. It records
        // that the characters stand for bytes, which the text alone no longer shows.
        auto marked = std::make_shared<Diff>(*diff);
        marked->bytesAsLatin1 = true;
        diff = marked;
    }
    return DiffContentPtr(std::make_shared<ParsedDiffContent>(changedFile, gitModule, diff, showEntireFile));
}

GitResult<DiffContentPtr> amendedFileDiff(const std::shared_ptr<GitModule>& gitModule, const ChangedFile& changedFile,
                                          int contextSize, bool ignoreWhitespaces, bool showEntireFile,
                                          bool loadLargeUntrackedFiles)
{
    const auto base = revisions::amendBase(*gitModule);
    if (!base.ok())
        return base.error();
    // A local is enough, since fileDiff uses the target only while it builds the arguments. Its
    // type matters as well as its revision: fileDiffArguments adds --cached for an Amend.
    const WorkingDirectoryRevisionDiffTarget::Amend amend(base.value());
    return fileDiff(gitModule, changedFile, &amend, contextSize, ignoreWhitespaces, showEntireFile,
                    loadLargeUntrackedFiles, false);
}

GitResult<QString> stagedPatch(const GitModule& gitModule, bool amend)
{
    // With no revision named, git diff --staged compares the index with HEAD.
    if (!amend)
        return uncommittedPatch(gitModule, stagedPatchArguments(std::nullopt));
    const auto base = revisions::amendBase(gitModule);
    if (!base.ok())
        return base.error();
    return uncommittedPatch(gitModule, stagedPatchArguments(base.value()));
}

GitResult<QByteArray> binaryPatch(const GitModule& gitModule, const ChangedFile& changedFile, bool amend,
                                  const std::optional<QString>& srcRevision)
{
    // Kept as git wrote it: as text, a file in another encoding than UTF-8 would be re-encoded.
    GitRequest request;
    // Has to follow the same rule as fileDiff, because appendPaths gives an untracked file's path
    // relative to the work tree.
    request.currentDir = diffFolder(gitModule, &changedFile);
    request.command = binaryPatchArguments(changedFile, amend, srcRevision);
    const auto patch = DiffOutput::bytes(request.run({.out = StreamOutput::bytes()}));
    if (!patch.ok())
        logWarning("A problem accured during getting uncommitted changes");
    return patch;
}

QStringList fileDiffArguments(const ChangedFile& file, const WorkingDirectoryRevisionDiffTarget* target, int contextSize,
                              bool ignoreWhitespaces, bool showEntireFile, bool resolvedConflict)
{
    QStringList arguments;
    if (target) {
        // The target's type decides the side compared: an Amend compares the index with its
        // revision, any other target the work tree. Whether the file is staged plays no part here.
        arguments = diffIndexAgainst(target->sha(),
                                     dynamic_cast<const WorkingDirectoryRevisionDiffTarget::Amend*>(target) != nullptr);
    } else {
        arguments = diffStart("diff") + prefixesAndFullIndex();
        arguments << QStringLiteral("--submodule=short");
        // Plain git diff compares the work tree with the index; --staged moves the comparison to
        // the index against HEAD.
        if (file.staged())
            arguments << QStringLiteral("--staged");
    }
    arguments += hunkArguments(contextSize, ignoreWhitespaces, showEntireFile);
    if (isUntracked(file))
        arguments << QStringLiteral("--no-index");
    if (resolvedConflict) {
        // Stage 2 (ours) against the file in the work tree; "--" would make the blob a path.
        if (isUntracked(file))
            arguments << QStringLiteral("/dev/null");
        // For "-x.txt" this gives ":2:-x.txt" and "./-x.txt". The first starts with a colon and
        // cannot read as an option, so only the second needs the guard.
        arguments << ":2:" + file.path() << notAnOption(file.path());
        return arguments;
    }
    // Everything after this is a path, even a name that starts with a dash, so options must be
    // added earlier.
    arguments << QStringLiteral("--");
    appendPaths(arguments, file);
    return literalPathspecs(std::move(arguments));
}

// showEntireFile overrides contextSize. Otherwise a contextSize of 3 becomes "--unified=3".
QStringList hunkArguments(int contextSize, bool ignoreWhitespaces, bool showEntireFile)
{
    QStringList arguments;
    // A context larger than any file keeps the whole file in one hunk.
    if (showEntireFile)
        arguments << QStringLiteral("--inter-hunk-context=100000") << QStringLiteral("--unified=100000");
    else
        arguments << QStringLiteral("--unified=%1").arg(contextSize);
    if (ignoreWhitespaces)
        arguments << QStringLiteral("--ignore-all-space");
    return arguments;
}

// Unlike the other lists this one does not set srcPrefix and dstPrefix, so its output must not be
// parsed with them. A given base takes the place of HEAD as the old side.
QStringList stagedPatchArguments(const std::optional<QString>& amendBase)
{
    QStringList arguments{QStringLiteral("diff"),         QStringLiteral("--find-renames"),
                          QStringLiteral("--staged"),     QStringLiteral("--no-ext-diff"),
                          QStringLiteral("--no-color"),   QStringLiteral("--submodule=short"),
                          QStringLiteral("--unified=50")};
    if (amendBase)
        arguments << *amendBase;
    return arguments;
}

QStringList binaryPatchArguments(const ChangedFile& file, bool amend, const std::optional<QString>& srcRevision)
{
    QStringList arguments;
    // An untracked file is not in the index an amend compares; it stays a new file.
    if (amend && srcRevision && !isUntracked(file)) {
        // --binary implies --patch and writes binary contents in a form git apply can use, not
        // just a notice that the files differ.
        arguments = diffIndexAgainst(*srcRevision, true) << QStringLiteral("--binary");
    } else {
        // Also reached when amending without a srcRevision; a staged file is then compared with
        // HEAD.
        arguments = diffStart("diff") << QStringLiteral("--binary");
        arguments += prefixesAndFullIndex();
        arguments << QStringLiteral("--submodule=short");
        if (file.staged())
            arguments << QStringLiteral("--staged");
    }
    if (isUntracked(file))
        arguments << QStringLiteral("--no-index");
    arguments << QStringLiteral("--");
    appendPaths(arguments, file);
    return literalPathspecs(std::move(arguments));
}

// The order of the tests decides: LFS pointers win over the submodule flag, and that wins over a
// binary notice. An empty diff that matches neither of the first two is text.
UnmergedDiffContent::ContentType unmergedContentType(const QString& diff, bool isSubmodule)
{
    using Type = UnmergedDiffContent::ContentType;
    if (LfsPointerDiff::parseLfsPointers(diff, true))
        return Type::lfs;
    if (isSubmodule)
        return Type::submodule;
    // Only the start of a line counts. Content lines in a diff begin with marker columns, so a
    // file that merely contains these words does not match.
    const bool binaryNotice = diff.startsWith(QLatin1String("Binary files")) ||
                              diff.contains(QLatin1String("\nBinary files"));
    if (!diff.isEmpty() && diff.size() <= maxBinaryNoticeLength && binaryNotice)
        return Type::binary;
    return Type::text;
}

std::optional<ResultError> largeUntrackedFileError(const GitModule& gitModule, const ChangedFile& file,
                                                   bool loadLargeUntrackedFiles)
{
    // Images are exempt whatever their size, and tracked files are never measured.
    if (isImagePath(file.path()) || !isUntracked(file) || loadLargeUntrackedFiles)
        return std::nullopt;
    const auto size = FileManagerExtensions::fileSize(QDir(gitModule.workTree()).filePath(file.path()));
    // The limit itself passes: 5242880 bytes are diffed, 5242881 are refused. A size that cannot
    // be read is no refusal either.
    if (size && *size > largeUntrackedFileSize)
        return ResultError::changesAreTooLarge(*size);
    return std::nullopt;
}

} // namespace krel::git::workingDirectory
