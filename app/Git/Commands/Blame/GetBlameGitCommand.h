#pragma once

#include "Git/History/BlameChunk.h"
#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {

class GitModule;

// Which commit last changed each line of a file at a revision, as git blame tells it: one chunk
// per group of lines git attributes to one commit, in line order. A path or revision that does
// not exist gives no chunks rather than an error.
class GetBlameGitCommand {
public:
    // Removed from both ends of an author's e-mail.
    QString trimInEmail = QStringLiteral("<>");

    GitResult<std::vector<BlameChunk>> execute(
        const GitModule& gitModule, const QString& path, const std::optional<QString>& revision) const;
    // Reads git's porcelain output.
    GitResult<std::vector<BlameChunk>> parse(const QString& output) const;
    // The commit whose first header line is at `start`; leaves `start` on the group's content
    // line. Null (and a log line) when the details cannot be read.
    RevisionPtr parseRevisionHeader(const QStringList& lines, qsizetype& start) const;
    QString trimmedEmail(QStringView email) const;
    // git's answer for a path or revision that is not there.
    static bool isMissing(const ResultError& error);
};

} // namespace krel
