/*
 * Shows one target in a top-level window that wraps its own details pane. The constructor only
 * stores the target and builds the layout; the first show event that finds a git module passes
 * target and file to the pane.
 */
#include "RevisionDetails/RevisionDetailsWindowController.h"

#include "RevisionDetails/RevisionDetailsController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Layout/WindowCloseKeys.h"
#include "Widgets/Layout/WindowFrameAutosave.h"

#include <QVBoxLayout>

namespace krel {

RevisionDetailsWindowController::RevisionDetailsWindowController(RepositoryController* repositoryController,
                                                                 std::shared_ptr<const RevisionDiffTarget> target,
                                                                 std::optional<QString> fileToSelect)
    : QWidget(nullptr, Qt::Window)
    , target_(std::move(target))
    , fileToSelect_(std::move(fileToSelect))
    , repositoryController_(repositoryController)
    , revisionDetailsController_(
          new RevisionDetailsController(repositoryController, RevisionDetailsControllerMode::detachedWindow, nullptr,
                                        this))
{
    // Closing deletes the window and its child pane, so it must be created with new, and holders
    // of a pointer to it need a QPointer or similar.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(revisionDetailsController_);
    closeWithKeys(this);
    autosaveWindowFrame(this, frameAutosaveName, QSize(720, 640));
}

void RevisionDetailsWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can come again, for instance after the window was hidden, and loaded_ keeps them
    // from loading the target twice. Without a tab or module the flag stays false, so a later show
    // event tries again.
    if (loaded_ || !repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    loaded_ = true;
    revisionDetailsController_->show(repositoryController_->document()->gitModule(), target_, fileToSelect_);
}

} // namespace krel
