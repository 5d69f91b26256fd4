/*
 * Prepares the two files an external diff tool opens. The target is first turned into an older and
 * a newer Version, then each is resolved to a path: a revision or the staged version is restored
 * below a fresh temporary folder, and the working tree yields its own file. The older side is
 * written first, and a failure on either side ends the export with no result.
 */
#include "Git/Commands/Revision/Files/ExternalDiffExport.h"

#include "Git/Commands/Revision/Files/RestoreFile.h"
#include "Git/Repository/GitModule.h"
#include "Runs/Environment/PrivateTempDir.h"

#include <QDir>

namespace krel::git::revisions {

namespace {

// One side of the comparison: a revision, the staged version (no revision), or the working tree.
struct Version {
    enum class Where { revision, staged, workingTree } where;
    QString revision = {};
    QString folderName = {};
};

// Without an explicit name the folder is the first 7 characters of the revision, so "HEAD~" is
// kept whole and a full id is shortened.
Version atRevision(const QString& revision, const QString& folderName = {})
{
    return {Version::Where::revision, revision, folderName.isEmpty() ? revision.left(7) : folderName};
}

const Version staged{Version::Where::staged, {}, QStringLiteral("staged")};
const Version workingTree{Version::Where::workingTree};

std::pair<Version, Version> versions(const ExternalDiffTarget& target)
{
    switch (target.kind) {
    case ExternalDiffTarget::Kind::revision:
        if (target.baseRevision)
            return {atRevision(*target.baseRevision), atRevision(target.revision)};
        // The parent needs an explicit folder name: for 0123456789 the default would cut
        // "0123456789~" to "0123456", the same folder as the newer side, and the two copies would
        // share one path. With the name given they go to "0123456~" and "0123456".
        return {atRevision(target.revision + '~', target.revision.left(7) + '~'), atRevision(target.revision)};
    case ExternalDiffTarget::Kind::workingDirectory:
        if (target.file.staged())
            return {atRevision(target.amend ? QStringLiteral("HEAD~") : QStringLiteral("HEAD")), staged};
        return {staged, workingTree};
    case ExternalDiffTarget::Kind::revisionToWorkingTree:
        break;
    }
    return {atRevision(target.revision), workingTree};
}

std::optional<QString> write(const std::shared_ptr<JobMonitor>& monitor, const GitModule& gitModule,
                             const QString& root, const Version& version, const QString& path)
{
    // The tool gets the live file here, so edits made in it land in the working tree.
    if (version.where == Version::Where::workingTree)
        return QDir(gitModule.workTree()).filePath(path);
    const QString folder = root + QStringLiteral("/krel/") + version.folderName;
    const auto written = version.where == Version::Where::revision
                             ? restoreFile(gitModule, version.revision, path, folder, monitor)
                             : restoreFile(gitModule, path, folder, monitor);
    if (!written.ok())
        return std::nullopt;
    return written.value();
}

} // namespace

std::optional<ExternalDiffFiles> exportForExternalDiff(const std::shared_ptr<JobMonitor>& monitor,
                                                       const ExternalDiffTarget& target,
                                                       const GitModule& gitModule)
{
    const QString root = PrivateTempDir::uniqueFolder();
    if (root.isEmpty())
        return std::nullopt;
    const auto [left, right] = versions(target);
    // A renamed file is found under its old path on the older side; without an old path both sides
    // use the current one.
    const auto older = write(monitor, gitModule, root, left, target.file.oldPath().value_or(target.file.path()));
    if (!older)
        return std::nullopt;
    const auto newer = write(monitor, gitModule, root, right, target.file.path());
    if (!newer)
        return std::nullopt;
    return ExternalDiffFiles{*older, *newer};
}

} // namespace krel::git::revisions
