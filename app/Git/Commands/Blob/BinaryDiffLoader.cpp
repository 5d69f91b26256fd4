/*
 * Loads the old and new version of a binary file, or just their sizes, for a diff or a conflict.
 * The public methods differ in where the two blob ids come from and in what is read; they all meet
 * in readSides, which fixes the order of reads and cancel checks. The old side is read by its id,
 * while the new side comes from the work tree or from its id, depending on the file's state. The
 * first failure or cancel ends the load, so a caller gets both sides or an error.
 */
#include "Git/Commands/Blob/BinaryDiffLoader.h"

#include "Git/Commands/Blob/Blob.h"
#include "Git/Commands/Revision/Files/BlobBytes.h"
#include "Git/Diff/UnmergedObjectIds.h"

namespace krel {

namespace {

using krel::ResultError;

using Ids = std::optional<std::pair<Sha, Sha>>;

ResultError missingIds() { return ResultError(ResultError::Kind::parseError, QStringLiteral("Can't find src/dst in binary diff")); }

// Gives both ids or nothing: if one is absent or does not parse, the other is dropped, and
// readSides reports the parse error before it reads anything.
Ids diffObjectIds(const Diff& diff)
{
    if (!diff.srcObject || !diff.dstObject)
        return std::nullopt;
    const auto src = Sha::fromString(QStringView(*diff.srcObject));
    const auto dst = Sha::fromString(QStringView(*diff.dstObject));
    return src && dst ? Ids(std::pair(*src, *dst)) : std::nullopt;
}

// The new version lives in the work tree unless the change is staged.
bool newSideInWorkTree(const ChangedFile& file)
{
    using Status = ChangedFile::Status;
    // An untracked or ignored file is read from disk whatever staged() says; for other states
    // staged() decides.
    const Status status = file.workingDirectoryStatus();
    return status == Status::untracked || status == Status::ignored || !file.staged();
}

// Reads the old side by id and the new side by id or from the work tree, checking for a
// cancel after each step; a missing version reads as nothing.
template <class Value, class Read>
krel::GitResult<std::pair<Value, Value>> readSides(const Ids& ids, const ChangedFile& file, krel::JobMonitor& monitor,
                                                  Read read)
{
    // Both ids are required even when the new side comes from the work tree and the second id is
    // never used.
    if (!ids)
        return missingIds();
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    // `read` gets either an id or a path, never both and never neither; the lambdas below rely on
    // this when they dereference the path.
    auto src = read(ids->first, std::nullopt);
    if (!src.ok())
        return src.error();
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    // For a staged change the second id is read, so later edits on disk don't show; for an
    // unstaged one the file on disk is read.
    auto dst = newSideInWorkTree(file) ? read(std::nullopt, file.path()) : read(ids->second, std::nullopt);
    if (!dst.ok())
        return dst.error();
    // A cancel that came during the second read still counts, so a canceled job does not deliver
    // content.
    if (monitor.isCanceled())
        return ResultError(ResultError::Kind::canceled);
    return std::pair(std::move(src.value()), std::move(dst.value()));
}

// Holds both versions in memory in full; loadSizes is the way to describe a file without reading
// its bytes.
BinaryDiffLoader::Bytes loadBytes(const Ids& ids, const GitModule& gitModule, const ChangedFile& file,
                                  krel::JobMonitor& monitor)
{
    auto read = [&](const std::optional<Sha>& sha, const std::optional<QString>& path)
        -> krel::GitResult<std::optional<QByteArray>> {
        if (sha)
            return git::revisions::blobBytes(gitModule, git::revisions::BlobObject{*sha});
        return git::revisions::blobBytes(gitModule, git::revisions::BlobInWorkTree{*path});
    };
    // The value type appears only in the return type of readSides, so it can't be deduced and has
    // to match what `read` yields.
    const auto sides = readSides<std::optional<QByteArray>>(ids, file, monitor, read);
    if (!sides.ok())
        return sides.error();
    // A side that does not exist (the zero id of an added or deleted file) stays absent, as the
    // sizes do: shown as empty bytes it would read as a blank old image.
    return std::make_shared<const BinaryDiffContent>(file, sides.value().first, sides.value().second);
}

// Works as loadBytes does, but asks git for the size of a stored object and the file system for
// that of a work tree file. An all-zero id gives no size rather than an error.
BinaryDiffLoader::Sizes loadSizes(const Ids& ids, const GitModule& gitModule, const ChangedFile& file,
                                  krel::JobMonitor& monitor)
{
    auto read = [&](const std::optional<Sha>& sha, const std::optional<QString>& path) {
        if (sha)
            return git::blob::size(gitModule, BlobSizeSource::Object{*sha});
        return git::blob::size(gitModule, BlobSizeSource::WorkingDirectoryFile{*path});
    };
    const auto sides = readSides<std::optional<qint64>>(ids, file, monitor, read);
    if (!sides.ok())
        return sides.error();
    return std::make_shared<const UnknownBinaryDiffContent>(file, sides.value().first, sides.value().second);
}

} // namespace

BinaryDiffLoader::Bytes BinaryDiffLoader::loadBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                                                                const ChangedFile& changedFile,
                                                                krel::JobMonitor& monitor)
{
    return loadBytes(diffObjectIds(diff), gitModule, changedFile, monitor);
}

// Takes the same ids from the diff as loadBinaryDiffContent, and the same rule picks the new side,
// so sizes and bytes describe the same two versions.
BinaryDiffLoader::Sizes BinaryDiffLoader::loadUnknownBinaryDiffContent(const Diff& diff, const GitModule& gitModule,
                                                                       const ChangedFile& changedFile,
                                                                       krel::JobMonitor& monitor)
{
    return loadSizes(diffObjectIds(diff), gitModule, changedFile, monitor);
}

// Only the source of the ids differs from loadBinaryDiffContent: they are read from the text.
// Where the new side is read still depends on `changedFile`, so the second id may go unused.
BinaryDiffLoader::Bytes BinaryDiffLoader::loadUnmergedBinaryDiffContent(const QString& diffString,
                                                                        const GitModule& gitModule,
                                                                        const ChangedFile& changedFile,
                                                                        krel::JobMonitor& monitor)
{
    return loadBytes(unmergedObjectIds(diffString), gitModule, changedFile, monitor);
}

// Ids that can't be found in the text end in the same parse error as ids missing from a Diff.
BinaryDiffLoader::Sizes BinaryDiffLoader::loadUnmergedUnknownBinaryDiffContent(const QString& diffString,
                                                                               const GitModule& gitModule,
                                                                               const ChangedFile& changedFile,
                                                                               krel::JobMonitor& monitor)
{
    return loadSizes(unmergedObjectIds(diffString), gitModule, changedFile, monitor);
}

} // namespace krel
