/*
 * Turns a menu choice into a running review: the list of agents gives the titles, the selected
 * rows give the target, and execute opens a window for both. Throughout, an empty optional agent
 * stands for the hosted service rather than for a missing choice.
 */
#include "AI/ShowAiCodeReview.h"

#include "AI/AiAgentTool.h"
#include "AI/AiCodeReviewController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/UserDefaults.h"

#include <algorithm>

using namespace krel;

namespace krel::ShowAiCodeReview {

QList<std::optional<AiAgent>> offeredAgents()
{
    QList<std::optional<AiAgent>> agents;
    for (AiAgent agent : AiAgentTool::availableAgents())
        agents.append(agent);
    if (UserDefaults::standard().value(PreferenceKey::openAiLoggedIn))
        agents.append(std::nullopt);
    return agents;
}

QString itemTitle(std::optional<AiAgent> aiAgent)
{
    return aiAgent ? QStringLiteral("Code Review with Claude…") : QStringLiteral("Code Review with OpenAI…");
}

std::optional<AiCodeReviewTarget> rangeOf(const std::vector<DecoratedRevisionPtr>& rows)
{
    if (rows.size() != 2)
        return std::nullopt;
    std::vector<DecoratedRevisionPtr> sorted = rows;
    // The larger row number is lower in the list and goes first: rows 3 and 7 give the sha of 7,
    // then that of 3, whichever was selected first.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->row > b->row; });
    return AiCodeReviewTarget::range(sorted[0]->revisionVisualGraph->sha(sorted[0]->row),
                                     sorted[1]->revisionVisualGraph->sha(sorted[1]->row));
}

AiCodeReviewController* execute(RepositoryController* controller, const AiCodeReviewTarget& target,
                                std::optional<AiAgent> aiAgent)
{
    SheetHost& host = CommandSupport::hostOf(controller);
    // Tested before the window is created, so a null return leaves nothing to free.
    if (!host.repositoryDocument())
        return nullptr;
    // A child window of the tab: kept until it closes, and closed with the tab.
    auto* window = new AiCodeReviewController(controller, target, aiAgent);
    CommandSupport::showBesideTab(host, window);
    window->start();
    return window;
}

} // namespace krel::ShowAiCodeReview
