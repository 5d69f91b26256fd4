/*
 * Lists the commits of a patch range by parsing `git log`, one line per commit. The range comes
 * from the same patchRangeArguments that the patch export uses, so both select commits by the same
 * rules.
 */
#include "Git/Commands/Revision/Patches/PatchSubjects.h"

#include "Git/Commands/Revision/Patches/PatchRange.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::revisions {

GitResult<QList<RevisionPtr>> patchSubjects(const GitModule& gitModule, const Sha& dst,
                                           const std::optional<Sha>& src)
{
    // A NUL between id and subject: no subject can hold it, so every commit keeps its line.
    const auto response = runInModule(gitModule, QStringList{QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                             QStringLiteral("--pretty=format:%H%x00%s")} +
                                                     patchRangeArguments(dst, src));
    if (!response.ok())
        return response.error();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<RevisionPtr> revisions;
    // `%s` folds a subject into one line, so splitting at newlines cannot cut a commit in two.
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        // With a 40-digit id the NUL is at index 40 and the subject starts at 41; an empty subject
        // still has its NUL and gives an empty text.
        const qsizetype separator = line.indexOf(QChar(0));
        const QString shaText = separator < 0 ? line : line.left(separator);
        const auto sha = Sha::fromString(QStringView(shaText));
        // One malformed line fails the whole query, so a commit is not silently missing from the
        // list.
        if (!sha || separator < 0)
            return ResultError(ResultError::Kind::parseError, "Cannot parse SHA in '" + shaText + "'");
        RevisionHeader header{{QStringLiteral("dummy"), QStringLiteral("dummy@krel.invalid")}, now,
                              line.mid(separator + 1), false};
        revisions.append(std::make_shared<const Revision>(*sha, std::move(header)));
    }
    return revisions;
}

} // namespace krel::git::revisions
