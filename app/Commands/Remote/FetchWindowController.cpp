/*
 * Lists the configured remotes in a pop-up and schedules a fetch of the chosen one or of all. The
 * list arrives through a callback and is loaded again after a remote has been added from the
 * pop-up. The check box is not handed to the job directly: submit() stores it in the user
 * defaults, and Fetch::job() reads it there.
 */
#include "Commands/Remote/FetchWindowController.h"

#include "Commands/Remote/Fetch.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

FetchWindowController::FetchWindowController(SheetHost& host, RemotePtr remote, QWidget* parent)
    : RemoteSheet(host, parent), remote_(std::move(remote))
{
    setWindowTitle(tr("Fetch"));
    QFormLayout* form = makeForm();
    remotesPopUpButton = makePopUp();
    fetchAllRemotesCheckbox = new QCheckBox(tr("Fetch all remotes"), contentView());
    form->addRow(tr("Fetch from:"), remotesPopUpButton);
    form->addRow(QString(), fetchAllRemotesCheckbox);
    submitButton->setText(tr("Fetch"));
    connect(remotesPopUpButton, &QComboBox::activated, this, &FetchWindowController::remoteActivated);
    connect(fetchAllRemotesCheckbox, &QCheckBox::toggled, this,
            [this](bool all) { remotesPopUpButton->setEnabled(remotes_.empty() || !all); });
    reloadRemotes();
}

// Also runs after "Add Remote…", so the button is brought up to date before the new list has
// arrived.
void FetchWindowController::reloadRemotes()
{
    updateSubmitButton();
    if (!document() || !document()->gitModule())
        return;
    loadRemotes(document()->gitModule(), [this](std::vector<RemotePtr> remotes) { apply(std::move(remotes)); });
}

void FetchWindowController::apply(std::vector<RemotePtr> remotes)
{
    remotes_ = std::move(remotes);
    fetchAllRemotesCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes));
    // The remote is found by name because the list holds newly loaded objects. If the given remote
    // is gone and the list is backup, origin, the result is 1; without an origin it would be 0,
    // and with an empty list -1.
    int selected = remote_ ? indexOfRemote(remotes_, remote_->name()) : -1;
    if (selected < 0)
        selected = indexOfRemote(remotes_, QStringLiteral("origin"));
    if (selected < 0 && !remotes_.empty())
        selected = 0;
    fillRemotesOfferingAdd(remotesPopUpButton, remotes_, selected);
    // Without a remote there is nothing to fetch all of, and "Add Remote…" must stay reachable.
    fetchAllRemotesCheckbox->setEnabled(!remotes_.empty());
    // setChecked() emits toggled only when the state changes, so the pop-up's state is set here
    // explicitly for a reload that leaves the box as it was.
    remotesPopUpButton->setEnabled(remotes_.empty() || !fetchAllRemotesCheckbox->isChecked());
    markLoaded();
}

void FetchWindowController::remoteActivated(int index)
{
    openAddRemoteIfChosen(remotesPopUpButton, remotes_, index, [this] { reloadRemotes(); });
    updateSubmitButton();
}

bool FetchWindowController::isInputValid() const
{
    return chosenRemote(remotesPopUpButton, remotes_) != nullptr;
}

void FetchWindowController::submit()
{
    // A remote has to be chosen even when all are fetched, which matches isInputValid();
    // Fetch::job() then disregards it.
    const RemotePtr remote = chosenRemote(remotesPopUpButton, remotes_);
    if (!remote || !document() || !document()->gitModule())
        return;
    // The fetch reads the choice back from the defaults, as the fetch without the sheet does.
    UserDefaults::standard().set(PreferenceKey::fetchSheetFetchAllRemotes, fetchAllRemotesCheckbox->isChecked());
    runWhileShown(document()->gitModule(), Fetch::job(document()->gitModule(), remote));
}

} // namespace krel
