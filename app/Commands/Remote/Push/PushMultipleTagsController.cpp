/*
 * Builds the sheet that pushes a fixed list of tags and turns its input into one background job.
 * The constructor lists the tags and fills the remotes pop-up through refresh; isInputValid and
 * submit then both resolve the pop-up's choice against remotes_, so that list and the pop-up have
 * to be filled together.
 */
#include "Commands/Remote/Push/PushMultipleTagsController.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/PushJobResult.h"
#include "Git/Commands/Remotes/Push.h"
#include "Commands/Remote/Push/RemoteSheetTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace krel {

PushMultipleTagsController::PushMultipleTagsController(SheetHost& host,
                                                       GitModulePtr gitModule, std::vector<TagPtr> tags,
                                                       RemotePtr defaultRemote, QWidget* parent)
    : RemoteSheet(host, parent), gitModule_(std::move(gitModule)), tags_(std::move(tags)),
      defaultRemote_(std::move(defaultRemote))
{
    setWindowTitle(tr("Push Tags"));
    QFormLayout* form = makeForm();
    const QString count = QString::number(tags_.size());
    sheetDescription = new QLabel("Push " + count + " tags to remote repository", contentView());
    tableView = makeRemoteSheetTable(contentView(), 1);
    tableView->setRowCount(int(tags_.size()));
    for (size_t row = 0; row < tags_.size(); ++row)
        tableView->setItem(int(row), 0, new QTableWidgetItem(tags_[row]->name()));
    remotesPopUpButton = makePopUp();
    form->addRow(sheetDescription);
    form->addRow(tableView);
    form->addRow(tr("To remote:"), remotesPopUpButton);
    submitButton->setText("Push " + count + " Tags");
    // Runs last because refresh writes into the pop-up created above; false marks this first fill
    // as having no earlier input to keep.
    refresh(false);
}

void PushMultipleTagsController::refresh(bool keepInput)
{
    refillRemotes(remotesPopUpButton, gitModule_, remotes_, keepInput, defaultRemote_);
}

bool PushMultipleTagsController::isInputValid() const
{
    return chosenRemote(remotesPopUpButton, remotes_) != nullptr;
}

void PushMultipleTagsController::submit()
{
    // Resolved again rather than taken from isInputValid, so a submit without a usable remote ends
    // here and schedules nothing.
    const RemotePtr remote = chosenRemote(remotesPopUpButton, remotes_);
    if (!remote)
        return;
    // The job gets its own copies of the tags, and shared pointers to the module and remote, so it
    // reads nothing from the sheet while it runs.
    QList<Tag> tags;
    for (const TagPtr& tag : tags_)
        tags.append(*tag);
    const QString name = "Push " + QString::number(tags.size()) + " tags to " + remote->name();
    runWhileShown(gitModule_,
                  {name,
                   [module = gitModule_, remote, tags](const std::shared_ptr<JobMonitor>& monitor) {
                       return git::remotes::pushTags(*module, *remote, tags, monitor);
                   },
                   PushJobResult::pushCompletion(remote), Job::foreground | Job::sendsToRemote});
}

} // namespace krel
