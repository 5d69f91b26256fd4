/*
 * Shows a feedback sheet on a window and carries an unsent session over to the next sheet through
 * one shared command object.
 */
#include "Feedback/ShowFeedbackSheetCommand.h"

#include "Window/KrelWindowController.h"
#include "Window/InterfaceServices.h"

namespace krel {

ShowFeedbackSheetCommand& ShowFeedbackSheetCommand::shared()
{
    static ShowFeedbackSheetCommand command;
    return command;
}

FeedbackWindowController* ShowFeedbackSheetCommand::execute(KrelWindowController* window)
{
    if (!window)
        return nullptr;
    auto* sheet = new FeedbackWindowController(incompletedSession);
    // The sheet is also the connection's context, so the handler goes when the sheet does. Success
    // clears the kept session; another result stores what the sheet holds, and the next execute
    // starts from it.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, sheet, [this](KrelSheetController* ended) {
        auto* feedback = static_cast<FeedbackWindowController*>(ended);
        if (feedback->result.kind() == KrelSheetResult::Kind::success)
            incompletedSession.reset();
        else
            incompletedSession = feedback->session();
    });
    sheet->showSheet(window);
    return sheet;
}

void ShowFeedbackSheetCommand::addTo(InterfaceServices& services)
{
    services.windowActions.insert(QStringLiteral("showFeedbackSheet"),
                                  [](KrelWindowController* window) { shared().execute(window); });
}

} // namespace krel
