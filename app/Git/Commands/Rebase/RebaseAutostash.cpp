#include "Git/Commands/Rebase/RebaseAutostash.h"

#include "Git/Repository/ModuleRun.h"

namespace krel {

namespace rebaseautostash {

namespace {

// The newest stash and its reflog subject; nothing without a stash.
std::optional<std::pair<QString, QString>> newestStash(const GitModule& gitModule)
{
    const auto read = runInModule(gitModule,
                                  {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--walk-reflogs"),
                                   QStringLiteral("--no-show-signature"), QStringLiteral("--format=%H%x00%gs"),
                                   QStringLiteral("refs/stash"), QStringLiteral("--")},
                                  {.silent = true});
    if (!read.ok())
        return std::nullopt;
    const QStringList fields = read.value().stdoutText.trimmed().split(QChar(0));
    if (fields.size() != 2)
        return std::nullopt;
    return std::pair{fields[0], fields[1]};
}

} // namespace

GitResult<std::monostate> run(const GitModule& gitModule,
                              const std::function<GitResult<std::monostate>()>& run)
{
    const auto before = newestStash(gitModule);
    auto outcome = run();
    if (!outcome.ok())
        return outcome;
    const auto after = newestStash(gitModule);
    // git stores what it could not apply under this subject, whatever the language it speaks.
    if (!after || after == before || after->second != QLatin1String("autostash"))
        return outcome;
    return ResultError(ResultError::Kind::generic,
                       "Your local changes could not be reapplied without conflicts. The files show the conflicts; "
                       "your changes are also kept in the stash " + after->first.left(7) + " (\"autostash\").");
}

} // namespace rebaseautostash

} // namespace krel
