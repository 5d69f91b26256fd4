/*
 * Sets git-flow up by writing its settings first and then letting `git flow init -d` accept them.
 * A work tree with changes is refused before anything is touched. Then the two branches are
 * created, the local gitflow settings are remembered, the new ones are written and init runs. If a
 * write or init fails, the remembered settings are put back, while branches created on the way
 * stay.
 */
#include "Git/Commands/GitFlow/InitGitFlowGitCommand.h"

#include "Git/Commands/Hooks/HooksDirectory.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Repository/GitModule.h"

using namespace krel;

using krel::ResultError;

namespace {

using ConfigEntries = QList<std::pair<QString, QString>>;

// The repository's own git-flow settings, in their order.
ConfigEntries gitFlowSettings(const GitModule& gitModule)
{
    // With -z each record is key, newline, value, ended by a NUL, so a value may itself hold line
    // breaks. --local keeps global gitflow settings out, which a restore would otherwise copy into
    // the repository.
    const auto listed = runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("-z"),
                                                QStringLiteral("--get-regexp"), QStringLiteral("^gitflow\\.")},
                                    {.silent = true});
    ConfigEntries entries;
    if (!listed.ok())
        return entries; // none set
    for (const QString& record : listed.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts)) {
        // Only the first newline separates: "gitflow.branch.master\nmain" gives that key and
        // "main". A key written without "=" has no newline and gets an empty value.
        const qsizetype newline = record.indexOf(u'\n');
        entries.append(newline < 0 ? std::pair(record, QString()) : std::pair(record.left(newline), record.mid(newline + 1)));
    }
    return entries;
}

// Puts the git-flow settings back as they were, so that a failed set-up offers nothing of it.
void restoreGitFlowSettings(const GitModule& gitModule, const ConfigEntries& previous)
{
    // What is set now must go first, since --add below would otherwise leave old and new values
    // side by side. A key listed twice is unset twice, and the second failure is ignored.
    for (const auto& [key, value] : gitFlowSettings(gitModule))
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--unset-all"), key},
                    {.silent = true});
    // --add instead of a plain set keeps each value of a key that had several, in the old order.
    for (const auto& [key, value] : previous)
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--add"), key, value},
                    {.silent = true});
}

// Stops at the first failure and returns it; undoing the writes already made is left to the
// caller.
krel::GitResult<std::monostate> writeSettingsAndInit(const GitModule& gitModule, const GitFlowSettings& settings,
                                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const std::pair<const char*, QString> values[] = {
        {"gitflow.branch.develop", settings.developBranch},   {"gitflow.branch.master", settings.masterBranch},
        {"gitflow.prefix.feature", settings.featurePrefix},   {"gitflow.prefix.release", settings.releasePrefix},
        {"gitflow.prefix.hotfix", settings.hotfixPrefix},     {"gitflow.prefix.versiontag", settings.versionTag},
        {"gitflow.prefix.bugfix", QStringLiteral("bugfix/")}, {"gitflow.prefix.support", QStringLiteral("support/")},
    };
    for (const auto& [key, value] : values) {
        const auto written = runOperationInModule(gitModule, {QStringLiteral("config"), QString::fromLatin1(key), value});
        if (!written.ok())
            return written;
    }
    // If git cannot name the hooks directory, the hooks folder of the git directory is used, so a
    // failed lookup does not stop the set-up.
    const auto hooks = getHooksDirectory(gitModule.path());
    const QString hooksPath = hooks.ok() ? hooks.value() : gitModule.gitDirectory() + QStringLiteral("/hooks");
    const auto hooksWritten =
        runOperationInModule(gitModule, {QStringLiteral("config"), QStringLiteral("gitflow.path.hooks"), hooksPath});
    if (!hooksWritten.ok())
        return hooksWritten;
    // -d takes the defaults instead of asking questions. No other command here gets the monitor,
    // so an earlier failure reaches the caller only through the result.
    return runOperationInModule(gitModule, {QStringLiteral("flow"), QStringLiteral("init"), QStringLiteral("-d")},
                                {.monitor = monitor});
}

} // namespace

krel::GitResult<std::monostate> InitGitFlowGitCommand::execute(const GitModule& gitModule,
                                                               const GitFlowSettings& settings,
                                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // The explicit untracked option overrides a status.showUntrackedFiles setting that would hide
    // new files from this check.
    const auto status = runInModule(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                QStringLiteral("-z"), QStringLiteral("--untracked-files=all")});
    if (!status.ok())
        return status.error();
    const GetChangedFilesGitCommand reader;
    if (reader.parseLines(GetChangedFilesGitCommand::records(status.value().stdoutText), {}).filesCount != 0)
        return ResultError::gitUnknownError(QString(),
                                            QStringLiteral("error: Repository contains uncommited changes. Aborting"));

    // Either branch may exist already; git-flow then uses it as it is.
    for (const QString& branch : {settings.masterBranch, settings.developBranch})
        runInModule(gitModule, {QStringLiteral("branch"), QStringLiteral("--no-track"), QStringLiteral("--end-of-options"),
                                branch},
                    {.silent = true});

    // git-flow reads the names from the settings, which stay only when it succeeds.
    const ConfigEntries previous = gitFlowSettings(gitModule);
    const auto initialised = writeSettingsAndInit(gitModule, settings, monitor);
    if (!initialised.ok())
        restoreGitFlowSettings(gitModule, previous);
    return initialised;
}
