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
    repositoryController->commitDetailsContainer()->layout()->addWidget(details);
    QObject::connect(repositoryController, &RepositoryController::selectedRevisionsShown, details,
                     [details, repositoryController](std::shared_ptr<const RevisionDiffTarget> target) {
                         details->show(repositoryController->document()->gitModule(), std::move(target));
                     });
    QObject::connect(repositoryController, &RepositoryController::detailsFileRequested, details,
                     &RevisionDetailsController::showChanges);
    QPointer<RepositoryController> controller(repositoryController);
    repositoryController->tableView()->mergePopoverOpener()->factory = [controller](const Sha& merge) -> MouseTrackingView* {
        return controller ? new RevisionGraphTooltipController(controller, merge, controller->window()) : nullptr;
    };
    return details;
}

} // namespace krel
