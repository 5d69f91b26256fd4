/*
 * Lists the files a diff target changes by running git and parsing its NUL-separated output.
 * changedFiles chooses the command by the target's type: a working directory goes through
 * diff-index and parseDiffIndex, while ranges and single revisions go through changedFilesBetween
 * and parseChangedFileRecords. Both parsers walk the pieces with an index that must land on the
 * start of a record at each turn, where a record is a status followed by one or two paths. Each
 * takes the submodule list to flag entries whose path is a submodule.
 */
#include "Git/Commands/Revision/RevisionChangedFiles.h"

#include "Git/Commands/AmendBase.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/NumericCompare.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::revisions {

using ChangeType = ChangedFile::ChangeType;

namespace {

// Used for the log only, for a type that parseChangedFileRecords does not handle, so anything but
// unmerged can share one word.
QString changeTypeName(ChangeType type)
{
    return type == ChangeType::unmerged ? QStringLiteral("unmerged") : QStringLiteral("unknown");
}

} // namespace

GitResult<std::vector<ChangedFile>> changedFiles(
    const GitModule& gitModule, const RevisionDiffTarget& target, const std::vector<Submodule>& submodules)
{
    // Without --cached, diff-index compares the revision's tree with the work tree, so changes
    // that are not staged are listed too.
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        const auto response = runInModule(gitModule, {QStringLiteral("diff-index"), QStringLiteral("-z"),
                                                      QStringLiteral("--find-renames"),
                                                      QStringLiteral("--end-of-options"), target.sha().hexString()});
        if (!response.ok())
            return response.error();
        return parseDiffIndex(response.value().stdoutText, submodules);
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        return changedFilesBetween(gitModule, range->src().hexString(), range->sha().hexString(), submodules);
    // What remains is a single revision, shown as its difference from its parent.
    const QString sha = target.sha().hexString();
    // A root commit has no parent: compare it with the empty tree.
    const auto parent = revisionOrEmptyTree(gitModule, sha + QStringLiteral("~1"));
    if (!parent.ok())
        return parent.error();
    return changedFilesBetween(gitModule, parent.value(), sha, submodules);
}

GitResult<std::vector<ChangedFile>> changedFilesBetween(
    const GitModule& gitModule, const QString& src, const QString& dst, const std::vector<Submodule>& submodules)
{
    // With -z git ends each field with NUL and leaves paths unquoted, so spaces, quotes and
    // newlines in a file name reach the parser unchanged.
    const auto response = runInModule(
        gitModule, {QStringLiteral("--no-pager"), QStringLiteral("diff"), QStringLiteral("--name-status"),
                    QStringLiteral("--find-renames"), QStringLiteral("--submodule=short"), QStringLiteral("-z"),
                    QStringLiteral("--end-of-options"), src, dst});
    if (!response.ok())
        return response.error();
    return parseChangedFiles(response.value().stdoutText, submodules);
}

GitResult<std::vector<ChangedFile>> parseChangedFiles(
    const QString& output, const std::vector<Submodule>& submodules)
{
    // The NUL after the last path leaves an empty piece at the end of the split, which the record
    // parser steps over.
    return parseChangedFileRecords(output.split(QChar(u'\0')), submodules);
}

std::vector<ChangedFile> parseChangedFileRecords(const QStringList& records,
                                                 const std::vector<Submodule>& submodules)
{
    std::vector<ChangedFile> files;
    files.reserve(128);
    qsizetype i = 0;
    // For a rename, the pieces "R100", "old", "new", "" are read with i at 0: both paths exist,
    // one file is added and i becomes 3. The empty piece then moves i to 4, which ends the loop.
    while (i < records.size()) {
        const QString& record = records[i];
        if (record.isEmpty()) {
            ++i;
            continue;
        }
        const ChangeType type = ChangedFile::changeTypeFromLetter(record);
        const bool twoPaths = type == ChangeType::renamed || type == ChangeType::copied;
        const bool onePath = type == ChangeType::modified || type == ChangeType::added ||
                             type == ChangeType::deleted || type == ChangeType::typeChanged;
        if (!twoPaths && !onePath) {
            logWarning("Unknown changeType '" + changeTypeName(type) + "'");
            // Steps over the status and a single path, the shape of an unmerged record, so that
            // the next turn starts on a status again.
            i += 2;
            continue;
        }
        // A status without all of its paths was cut short; there is nothing to show for it.
        const qsizetype pathCount = twoPaths ? 2 : 1;
        // The length test must come first, since it keeps the iterators of the second test inside
        // the list. The second test catches output that ends after "R100", "old": its trailing
        // empty piece would otherwise pass for the new path. Files read before this point are
        // kept.
        if (i + pathCount >= records.size() ||
            std::any_of(records.begin() + i + 1, records.begin() + i + 1 + pathCount,
                        [](const QString& path) { return path.isEmpty(); })) {
            logError("Cannot parse status line: '" + record + "'");
            break;
        }
        const auto status = ChangedFile::parseStatus(record);
        if (twoPaths) {
            // Git gives the old path first and the new one second.
            files.emplace_back(records[i + 1], records[i + 2], status, ChangedFile::Status::none, false);
            i += 3;
        } else {
            const QString& path = records[i + 1];
            const bool isSubmodule = std::any_of(submodules.begin(), submodules.end(),
                                                 [&](const Submodule& s) { return s.path == path; });
            files.emplace_back(std::nullopt, path, status, ChangedFile::Status::none, isSubmodule);
            i += 2;
        }
    }
    return files;
}

std::vector<ChangedFile> parseDiffIndex(
    const QString& output, const std::vector<Submodule>& submodules)
{
    const QStringList pieces = output.split(QChar(u'\0'));
    std::vector<ChangedFile> files;
    files.reserve(128);
    auto isSubmodulePath = [&](const QString& path) {
        return std::any_of(submodules.begin(), submodules.end(), [&](const Submodule& s) { return s.path == path; });
    };
    qsizetype i = 0;
    while (i < pieces.size()) {
        // The empty piece after the last NUL is the normal end of the output. It has to be caught
        // before the field count, or it would be logged as a malformed entry.
        if (i == pieces.size() - 1 && pieces[i].isEmpty())
            break;
        // A raw entry is ":oldmode newmode oldid newid status", so fields[1] is the new mode,
        // fields[2] the old object id and fields[4] the status, which may carry a similarity
        // score.
        const QStringList fields = pieces[i].split(u' ');
        if (fields.size() != 5) {
            logWarning("Cannot parse changed file entry in '" + pieces[i] + "'");
            return files;
        }
        const ChangeType type = ChangedFile::changeTypeFromLetter(fields[4]);
        if (type == ChangeType::unmerged) {
            logWarning("Invalid diff-index entry. A staged file can't be unmerged\n" + pieces[i]);
            i += 2;
            continue;
        }
        // Renames and copies carry two paths, so the last piece needed is at i + 2, and at i + 1
        // for other types.
        const bool twoPaths = type == ChangeType::renamed || type == ChangeType::copied;
        // A record cut short has nothing more to give.
        if (i + (twoPaths ? 2 : 1) >= pieces.size())
            break;
        const auto status = ChangedFile::parseStatus(fields[4]);
        const QString& first = pieces[i + 1];
        if (isSubmodulePath(first)) {
            files.emplace_back(std::nullopt, first, status, ChangedFile::Status::none, true, fields[2], fields[1]);
            i += 2;
            continue;
        }
        // The new path decides whether a renamed entry counts as a submodule.
        if (twoPaths) {
            const QString& path = pieces[i + 2];
            files.emplace_back(first, path, status, ChangedFile::Status::none, isSubmodulePath(path), fields[2],
                               fields[1]);
            i += 3;
        } else {
            files.emplace_back(std::nullopt, first, status, ChangedFile::Status::none, false, fields[2], fields[1]);
            i += 2;
        }
    }
    // The sort is stable, so entries that the comparison calls equal keep git's order.
    std::stable_sort(files.begin(), files.end(), [](const ChangedFile& a, const ChangedFile& b) {
        return compareNumerically(a.path(), b.path(), Qt::CaseInsensitive) < 0;
    });
    return files;
}

} // namespace krel::git::revisions
