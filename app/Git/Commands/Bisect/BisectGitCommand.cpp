/*
 * Runs one step of git bisect and sorts git's answer into an error or an empty success. A report
 * that names the culprit becomes an error, and one shared phrase both creates that error and
 * recognises it later.
 */
#include "Git/Commands/Bisect/BisectGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using krel::ResultError;

namespace {

QLatin1String culpritText() { return QLatin1String("is the first bad commit"); }

QString word(BisectGitCommand::BisectCommand action)
{
    switch (action) {
    case BisectGitCommand::BisectCommand::start:
        return QStringLiteral("start");
    case BisectGitCommand::BisectCommand::skip:
        return QStringLiteral("skip");
    case BisectGitCommand::BisectCommand::reset:
        return QStringLiteral("reset");
    case BisectGitCommand::BisectCommand::good:
        return QStringLiteral("good");
    case BisectGitCommand::BisectCommand::bad:
        break;
    }
    // bad leaves the switch for this return so that the function ends with a value; with no
    // default label, a compiler can still warn of a step left out.
    return QStringLiteral("bad");
}

} // namespace

krel::GitResult<std::monostate> BisectGitCommand::execute(const GitModule& gitModule, BisectCommand action,
                                                          const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto response = runInModule(gitModule, {QStringLiteral("bisect"), word(action)}, {.monitor = monitor});
    if (!response.ok())
        return response.error();
    const QString& report = response.value().stdoutText;
    // git ended without an error here, so only the phrase in its output tells the culprit from an
    // ordinary step.
    if (report.contains(culpritText()))
        return ResultError(ResultError::Kind::generic, report);
    return std::monostate();
}

bool BisectGitCommand::isFoundCulprit(const ResultError& error)
{
    // The kind alone is not enough: `generic` also marks real failures, such as a file that cannot
    // be saved.
    return error.kind == ResultError::Kind::generic && error.text.contains(culpritText());
}
