/*
 * Turns git's NUL-separated status output into ChangedFile records: each entry is two status
 * letters, a space and a path, and side() maps the letters before the loop decides between one
 * record and two.
 */
#include "git/Support/StatusRecords.h"

namespace krel::test {

using Status = ChangedFile::Status;

namespace {

Status side(char letter)
{
    switch (letter) {
    case ' ':
        return Status::none;
    case '?':
        return Status::untracked;
    case '!':
        return Status::ignored;
    default:
        return ChangedFile::parseStatus(QString(QChar(letter)));
    }
}

} // namespace

std::vector<ChangedFile> statusRecords(TestRepo& repo)
{
    const std::string out = repo.git({"status", "--porcelain", "-z", "--ignored", "--untracked-files=all"});
    std::vector<ChangedFile> files;
    size_t pos = 0;
    while (pos < out.size()) {
        const size_t end = out.find('\0', pos);
        const std::string entry = out.substr(pos, end - pos);
        pos = end + 1;
        const Status x = side(entry[0]), y = side(entry[1]);
        const QString path = QString::fromStdString(entry.substr(3));
        std::optional<QString> oldPath;
        // With -z a rename's old path follows as a field of its own, "R  new" NUL "old" NUL, so
        // pos must also step over it.
        if (entry[0] == 'R' || entry[0] == 'C') {
            const size_t oldEnd = out.find('\0', pos);
            oldPath = QString::fromStdString(out.substr(pos, oldEnd - pos));
            pos = oldEnd + 1;
        }
        // Of the conflicts only "AA" and "DD" lack a "U".
        const bool conflict = x == Status::unmerged || y == Status::unmerged ||
                              (x == y && (x == Status::added || x == Status::deleted));
        const bool whole = conflict || x == Status::untracked || x == Status::ignored || x == Status::none ||
                           y == Status::none;
        if (whole) {
            files.emplace_back(oldPath, path, x, y, false);
        } else {
            // "MM" becomes M in the index plus M in the working directory; "M " stays whole above.
            files.emplace_back(oldPath, path, x, Status::none, false);
            files.emplace_back(std::nullopt, path, Status::none, y, false);
        }
    }
    return files;
}

} // namespace krel::test
