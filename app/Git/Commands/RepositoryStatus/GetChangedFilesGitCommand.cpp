/*
 * Turns git's short status records into a sorted list of changed files. The output is first cut at
 * NUL, then each record is split into its index letter, work-tree letter and path, and the pair of
 * letters decides which entries it yields. One record may yield two entries, one per side, and a
 * rename or copy also takes the record after it. The pieces must therefore stay in git's order.
 */
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel {

using Status = ChangedFile::Status;

namespace {

// A space, meaning no change on that side, gives nothing, and so does a letter not listed here;
// callers can't tell the two apart.
std::optional<Status> letterStatus(QChar letter)
{
    switch (letter.unicode()) {
    case u'A': return Status::added;
    case u'C': return Status::copied;
    case u'D': return Status::deleted;
    case u'!': return Status::ignored;
    case u'M': return Status::modified;
    case u'R': return Status::renamed;
    case u'T': return Status::typeChanged;
    case u'U': return Status::unmerged;
    case u'?': return Status::untracked;
    case u'X': return Status::unknown;
    default: return std::nullopt;
    }
}

// The states one side can hold without a source path or a partner letter on the other side.
bool isPlainChange(Status status)
{
    return status == Status::added || status == Status::deleted || status == Status::modified ||
           status == Status::typeChanged;
}

} // namespace

QStringList GetChangedFilesGitCommand::records(const QString& output)
{
    return output.split(QChar(u'\0'), Qt::SkipEmptyParts);
}

std::optional<GetChangedFilesGitCommand::StatusLine> GetChangedFilesGitCommand::splitStatusLine(const QString& record)
{
    // The shortest valid record has two letters, a space and a one-character path, such as "M  a".
    // This check also makes the indexing below valid.
    if (record.size() < 4) {
        logError("Cannot parse changed file in '" + record + "'");
        return std::nullopt;
    }
    if (record[2] != u' ') {
        logError("Invalid format of status string: '" + record + "'");
        return std::nullopt;
    }
    return StatusLine{letterStatus(record[0]), letterStatus(record[1]), record.mid(3)};
}

GetChangedFilesGitCommand::ChangedFilesCollection
GetChangedFilesGitCommand::parseLines(const QStringList& records, const std::vector<Submodule>& submodules) const
{
    ChangedFilesCollection result;
    auto& files = result.changedFiles;
    files.reserve(128);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& record = records[i];
        const auto line = splitStatusLine(record);
        if (!line)
            continue;
        const QString& path = line->path;
        if (path.endsWith(local) || path.endsWith(base) || path.endsWith(remote))
            continue;
        const bool isSubmodule = std::any_of(submodules.begin(), submodules.end(),
                                             [&](const Submodule& s) { return s.path == path; });
        // Counted per record, not per entry: "MM a" adds 1 here but puts two entries in the list.
        ++result.filesCount;
        const auto x = line->x;
        const auto y = line->y;
        // Reads `y` unchecked, so call it only where `y` holds a value; `staged` has the same rule
        // for `x`.
        auto unstaged = [&] {
            if (isPlainChange(*y))
                files.emplace_back(std::nullopt, path, Status::none, *y, isSubmodule);
            else
                logError("Unhandled unstaged case: '" + record + "'");
        };
        auto staged = [&] {
            if (isPlainChange(*x)) {
                files.emplace_back(std::nullopt, path, *x, Status::none, isSubmodule);
            } else if (*x == Status::renamed || *x == Status::copied) {
                // git always writes the source path; without it the entry stays, sourceless.
                std::optional<QString> oldPath;
                // Moving `i` on keeps the loop from reading the source path as a status record.
                // For "R  new" followed by "old", the entry gets path "new" and old path "old".
                if (i + 1 < records.size())
                    oldPath = records[++i];
                files.emplace_back(std::move(oldPath), path, *x, Status::none, isSubmodule);
            } else {
                logError("Unhandled staged case: '" + record + "'");
            }
        };
        if (!x && !y) {
            logError("Cannot parse status line: '" + record + "'");
        } else if (!x) {
            // The branch above took the case of both letters missing, so `y` is set here.
            unstaged();
        } else if (*x == Status::untracked && y == Status::untracked) {
            files.emplace_back(std::nullopt, path, Status::untracked, Status::untracked, isSubmodule);
        } else if (*x == Status::ignored && y == Status::ignored) {
            // A conflict stays one entry with both letters, so it must be tested before the split
            // into two sides: "AA f" gives one entry, while "AM f" reaches the next branch and
            // gives two.
            files.emplace_back(std::nullopt, path, Status::ignored, Status::ignored, isSubmodule);
        } else if (y && (*x == Status::unmerged || *y == Status::unmerged ||
                         (*x == Status::added && *y == Status::added) ||
                         (*x == Status::deleted && *y == Status::deleted))) {
            files.emplace_back(std::nullopt, path, *x, *y, isSubmodule);
        } else if (y) {
            unstaged();
            staged();
        } else {
            staged();
        }
    }
    // Being stable, the sort leaves entries that compare equal in the order they were added, the
    // unstaged one before the staged one.
    std::stable_sort(files.begin(), files.end(),
                     [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    return result;
}

} // namespace krel
