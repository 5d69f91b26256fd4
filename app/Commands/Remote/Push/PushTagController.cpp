/*
 * Builds the sheet that pushes a single tag to a chosen remote. refresh shows the tag and refills
 * the pop-up together with remotes_, the list that isInputValid and submit use to turn the chosen
 * row into a remote. submit then schedules one job for that tag and remote.
 */
#include "Commands/Remote/Push/PushTagController.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/PushJobResult.h"
#include "Git/Commands/Remotes/Push.h"
#include "Widgets/Views/GitPointView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

PushTagController::PushTagController(SheetHost& host, GitModulePtr gitModule,
                                     TagPtr tag, RemotePtr defaultRemote, QWidget* parent)
    : RemoteSheet(host, parent), gitModule_(std::move(gitModule)), tag_(std::move(tag)),
      defaultRemote_(std::move(defaultRemote))
{
    setWindowTitle(tr("Push Tag"));
    QFormLayout* form = makeForm();
    tagPointView = new GitPointView(contentView());
    remotesPopUpButton = makePopUp();
    form->addRow(tr("Push tag:"), tagPointView);
    form->addRow(tr("To remote:"), remotesPopUpButton);
    submitButton->setText(tr("Push"));
    // Has to follow the creation of the tag view and the pop-up, because refresh dereferences
    // both.
    refresh(false);
}

void PushTagController::refresh(bool keepInput)
{
    tagPointView->setGitPoint(AnyGitPoint(std::shared_ptr<const GitPoint>(tag_)));
    refillRemotes(remotesPopUpButton, gitModule_, remotes_, keepInput, defaultRemote_);
}

bool PushTagController::isInputValid() const
{
    return chosenRemote(remotesPopUpButton, remotes_) != nullptr;
}

void PushTagController::submit()
{
    const RemotePtr remote = chosenRemote(remotesPopUpButton, remotes_);
    if (!remote)
        return;
    const QString name = "Push '" + tag_->name() + "'";
    runWhileShown(gitModule_,
                  {name,
                   [module = gitModule_, remote, tag = tag_](const std::shared_ptr<JobMonitor>& monitor) {
                       // The full reference, unlike the bare tag name, cannot be confused with a
                       // branch of the same name.
                       return git::remotes::pushRefspec(*module, *remote, tag->fullReference(), monitor);
                   },
                   PushJobResult::pushCompletion(remote), Job::foreground | Job::sendsToRemote});
}

} // namespace krel
