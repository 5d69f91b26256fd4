#pragma once

#include "Feedback/FeedbackWindowController.h"

#include <optional>

namespace krel {

class KrelWindowController;
struct InterfaceServices;

// Opens the feedback sheet and keeps what was typed and not sent until the application quits.
class ShowFeedbackSheetCommand {
public:
    static ShowFeedbackSheetCommand& shared();

    FeedbackWindowController* execute(KrelWindowController* window);
    // Makes the window action "showFeedbackSheet" open the sheet on the selected tab.
    static void addTo(InterfaceServices& services);

    std::optional<IncompleteFeedbackSession> incompletedSession;
};

} // namespace krel
