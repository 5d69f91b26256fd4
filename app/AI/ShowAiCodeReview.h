#pragma once

#include "AI/AiCodeReviewTarget.h"
#include "RevisionList/Graph/DecoratedRevision.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace krel {

class AiCodeReviewController;
class RepositoryController;

// Opening AI reviews from the context menus: which reviewers are offered, the range two
// selected rows span, and the review window beside the repository's window.
namespace ShowAiCodeReview {

// The `claude` tool when it is installed, then the hosted service when a key was stored; read
// anew for every menu.
QList<std::optional<AiAgent>> offeredAgents();
// "Code Review with Claude…" or "Code Review with OpenAI…".
QString itemTitle(std::optional<AiAgent> aiAgent);
// The range of exactly two rows, the lower (older) row first; none for any other count.
std::optional<AiCodeReviewTarget> rangeOf(const std::vector<DecoratedRevisionPtr>& rows);
// A new review window each time, kept with the repository's window until it closes; null when
// the tab is in no window.
AiCodeReviewController* execute(RepositoryController* controller, const AiCodeReviewTarget& target,
                                std::optional<AiAgent> aiAgent);

} // namespace ShowAiCodeReview

} // namespace krel
