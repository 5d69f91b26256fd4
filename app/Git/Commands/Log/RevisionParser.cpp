/*
 * Turns the split text of git's log output into revisions and changed files. parseRevisionHeader
 * works through a list of entries with a position that the caller owns, so a caller can go on
 * reading behind the header; readChangedFile takes one tab-separated status line by itself. Both
 * give nothing for input they cannot read.
 */
#include "Git/Commands/Log/RevisionParser.h"

#include "Git/Text/UnixTime.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::log {

namespace {

// Strips line breaks alone, because spaces at either end can be part of a file name.
QString withoutLineBreaks(QString text)
{
    while (text.startsWith(u'\n') || text.startsWith(u'\r'))
        text.remove(0, 1);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace

RevisionPtr parseRevisionHeader(const QStringList& entries, qsizetype& position)
{
    if (position >= entries.size())
        return nullptr;
    // The position moves on even when the hash turns out unreadable, so a caller that carries on
    // does not meet the same entry again.
    const QString& shaText = entries[position++];
    const auto sha = Sha::fromString(QStringView(shaText));
    if (!sha) {
        logError("Cannot parse sha in '" + shaText + "'");
        return nullptr;
    }
    // Name, email and time must all be there. A list cut off earlier is used up entirely, so that
    // its rest is not taken for file records.
    if (position + 3 > entries.size()) {
        position = entries.size();
        return nullptr;
    }
    const QString& name = entries[position++];
    const QString& email = entries[position++];
    const QString& dateText = entries[position++];
    const auto date = dateFromLogTime(dateText);
    if (!date) {
        logWarning("Cannot parse author date in '" + dateText + "'");
        return nullptr;
    }
    // The check above covers three entries; the subject is the fourth after the hash and needs its
    // own.
    if (position >= entries.size())
        return nullptr;
    const QString& subject = entries[position++];
    RevisionHeader header{{name, email}, *date, subject, false};
    return std::make_shared<const Revision>(*sha, std::move(header));
}

std::optional<ChangedFile> readChangedFile(const QString& line,
                                           const std::vector<Submodule>& submodules)
{
    const QStringList pieces = line.split(u'\t');
    // A usable line has at least a status and a path.
    if (pieces.size() < 2) {
        logError("Cannot parse filepath in '" + line + "'");
        return std::nullopt;
    }
    const auto status = ChangedFile::parseStatus(pieces[0]);
    std::optional<QString> oldPath;
    QString path;
    // Renames and copies have three pieces, as in "R100", old path, new path. Otherwise the second
    // piece is the path and there is no old one.
    if (pieces.size() == 3) {
        oldPath = pieces[1];
        path = withoutLineBreaks(pieces[2]);
    } else {
        path = withoutLineBreaks(pieces[1]);
    }
    // The status line does not tell a submodule from a file, so the path, the new one after a
    // rename, is looked up among the known submodules.
    const bool isSubmodule =
        std::any_of(submodules.begin(), submodules.end(), [&](const Submodule& s) { return s.path == path; });
    return ChangedFile(std::move(oldPath), std::move(path), status, ChangedFile::Status::none, isSubmodule);
}

} // namespace krel::git::log
