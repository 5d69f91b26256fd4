/*
 * Creates the main window's details pane inside the tab's container and ties it to the tab through
 * signals. A shown selection flows into the pane's show() along with the tab's git module, and a
 * file request goes to showChanges(). Requests for a merge popover are answered here too, without
 * involving the pane.
 */
#include "RevisionDetails/RevisionDetailsPane.h"

#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/Popovers/RevisionGraphTooltipController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"

#include <QLayout>

namespace krel {

RevisionDetailsController* attachRevisionDetails(RepositoryController* repositoryController)
{
    auto* details = new RevisionDetailsController(repositoryController, RevisionDetailsControllerMode::mainWindow,
                                                  repositoryController->contentSplitView(),
                                                  repositoryController->commitDetailsContainer());
    details->setObjectName(QStringLiteral("revisionDetails"));
    // The container must already have a layout, because layout() is used without a check.
    repositoryController->commitDetailsContainer()->layout()->addWidget(details);
    // The pane is the context object, so Qt drops the connection when the pane is destroyed and
    // the captured raw pointer is not used afterwards. The module is read at each signal instead
    // of being captured, so every selection is loaded from the module the document holds at that
    // moment.
    QObject::connect(repositoryController, &RepositoryController::selectedRevisionsShown, details,
                     [details, repositoryController](std::shared_ptr<const RevisionDiffTarget> target) {
                         details->show(repositoryController->document()->gitModule(), std::move(target));
                     });
    QObject::connect(repositoryController, &RepositoryController::detailsFileRequested, details,
                     &RevisionDetailsController::showChanges);
    // The new popover is handed back through the pointer argument, so the slot has to run
    // directly, before the emit returns.
    QObject::connect(repositoryController->tableView()->mergePopoverOpener(), &MergePointPopoverOpener::popoverRequested,
                     repositoryController, [repositoryController](const Sha& merge, MouseTrackingView** popover) {
                         *popover = new RevisionGraphTooltipController(repositoryController, merge, repositoryController->window());
                     });
    return details;
}

} // namespace krel
