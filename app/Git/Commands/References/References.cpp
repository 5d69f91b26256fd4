/*
 * Looks up one full reference name with a silent for-each-ref and returns the id from the line
 * whose name equals it.
 */
#include "Git/Commands/References/References.h"

#include "Git/Repository/ModuleRun.h"

namespace krel::git::references {

GitResult<std::optional<Sha>> exactSha(const GitModule& gitModule, const QString& fullReference)
{
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("for-each-ref"), QStringLiteral("--format=%(objectname) %(refname)"),
                                       fullReference},
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    for (const QString& line : response.value().stdoutText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // for-each-ref also takes its pattern as a directory: "refs/heads/a" lists
        // "refs/heads/a/b", so the name is compared in full.
        if (space > 0 && line.mid(space + 1) == fullReference)
            return Sha::fromString(QStringView(line).left(space));
    }
    return std::optional<Sha>();
}

} // namespace krel::git::references
