/*
 * Supplies the git-flow sheets with the settings, read from disk off the GUI thread, and with
 * sorted branches for their pop-ups. `fillBranchItems` adds one item for each branch in list
 * order, so a row number is also an index into the list passed in; the sheets rely on this to find
 * the chosen branch.
 */
#include "Commands/Flow/GitFlowRepository.h"

#include "Appearance/Theme.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Text/NumericCompare.h"
#include "Jobs/OffInterface.h"
#include "platform/Log.h"

#include <QComboBox>
#include <QDir>

#include <algorithm>

using namespace krel;

namespace krel::gitflow {

std::optional<GitFlowSettings> readSettings(const GitModule& gitModule)
{
    const auto config = GitConfig::read(QDir(gitModule.mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok()) {
        logWarning(config.error().description());
        return std::nullopt;
    }
    const auto settings = git::flow::settings(*config.value());
    // Not logged, unlike an unreadable file: a repository without git-flow is an ordinary case.
    if (!settings.ok())
        return std::nullopt;
    return settings.value();
}

void loadSettings(QObject* context, GitModulePtr gitModule,
                  std::function<void(const std::optional<GitFlowSettings>&)> deliver)
{
    runOffInterface(context, [gitModule = std::move(gitModule)] { return readSettings(*gitModule); },
                    std::move(deliver));
}

QList<std::shared_ptr<const LocalBranch>> sortedByName(QList<std::shared_ptr<const LocalBranch>> branches)
{
    // release/2 comes before release/10, as 2 is less than 10.
    std::stable_sort(branches.begin(), branches.end(), [](const auto& a, const auto& b) {
        return compareNumerically(a->name(), b->name(), Qt::CaseInsensitive) < 0;
    });
    return branches;
}

void fillBranchItems(QComboBox& popUp, const QList<std::shared_ptr<const LocalBranch>>& branches,
                     const QString& chosen, int fallback)
{
    popUp.clear();
    const QIcon icon = Theme::image(Theme::shared().resourceBranch);
    int selected = fallback;
    for (const auto& branch : branches) {
        if (branch->name() == chosen)
            selected = popUp.count();
        popUp.addItem(icon, branch->name());
    }
    // A fallback past the end selects nothing: 0 in an empty list becomes -1.
    popUp.setCurrentIndex(selected < popUp.count() ? selected : -1);
}

} // namespace krel::gitflow
