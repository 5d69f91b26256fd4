#include "RevisionDetails/RevisionDetailsPane.h"

#include "RevisionDetails/RevisionDetailsController.h"
#include "RepositoryTab/RepositoryController.h"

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
                         details->show(repositoryController->gitModule(), std::move(target));
                     });
    QObject::connect(repositoryController, &RepositoryController::detailsFileRequested, details,
                     &RevisionDetailsController::showChanges);
    return details;
}

} // namespace krel
