#include "Git/Commands/Branches/NewBranchRun.h"

#include "Git/Commands/ModuleRun.h"
#include "Models/GitFailure.h"

#include <QRegularExpression>

krel::GitResult<std::monostate> runNewBranchCommand(const GitModule& gitModule, const QStringList& arguments,
                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    static const QRegularExpression newBranchPattern(QStringLiteral("^Switched to a new branch '(.+)'"),
                                                     QRegularExpression::MultilineOption);
    const auto response = runInModuleInEnglish(gitModule, arguments, std::nullopt, {.monitor = monitor});
    if (!response.ok())
        return krel::GitFailure::classify(response.error());
    if (const auto match = newBranchPattern.match(response.value().stderrText); match.hasMatch())
        monitor->succeed("Switched to branch '" + match.captured(1) + "'");
    return std::monostate();
}
