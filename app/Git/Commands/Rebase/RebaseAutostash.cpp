#include "Git/Commands/Rebase/RebaseAutostash.h"

#include "GitValues/Sha.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFile>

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

// git refuses some rebases (a pre-rebase hook's veto) only after it stashed the local changes, and
// then leaves them in its state folder, where neither an abort nor the stash list reaches them.
// Changes that do not go back cleanly go on the stash list, as git does at the end of a rebase.
void restoreStrandedAutostash(const GitModule& gitModule)
{
    const QDir gitDir(gitModule.gitDirectory());
    for (const QString& name : {QStringLiteral("rebase-merge"), QStringLiteral("rebase-apply")}) {
        QDir state(gitDir.filePath(name));
        QFile autostash(state.filePath(QStringLiteral("autostash")));
        if (state.exists(QStringLiteral("head-name")) || !autostash.open(QIODevice::ReadOnly))
            continue;
        const std::optional<Sha> stash = Sha::fromString(QString::fromLatin1(autostash.readAll()).trimmed());
        autostash.close();
        if (!stash)
            continue;
        const QString sha = stash->hexString();
        const auto applied = runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("apply"), sha});
        // Without the list the folder is the changes' only home: it stays.
        if (!applied.ok() &&
            !runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("store"), QStringLiteral("-m"),
                                     QStringLiteral("autostash"), sha})
                 .ok())
            continue;
        state.removeRecursively();
    }
}

} // namespace

GitResult<std::monostate> run(const GitModule& gitModule,
                              const std::function<GitResult<std::monostate>()>& run)
{
    const auto before = newestStash(gitModule);
    auto outcome = run();
    if (!outcome.ok()) {
        restoreStrandedAutostash(gitModule);
        return outcome;
    }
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
