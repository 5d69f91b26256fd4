/*
 * Lets the user pick the remote to fetch from, or fetch all of them, and hands the fetch to the
 * shared Fetch command. reloadRemotes fills remotes_ and the popup in the same order, so a popup
 * index is also an index into remotes_. isInputValid and submit both depend on that match. With no
 * remotes the popup holds one entry that opens the sheet for adding one, and the list is read
 * again afterwards.
 */
#include "RemoteSheets/FetchWindowController.h"

#include "Commands/Remote/Fetch.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

namespace {

const QString addRemoteTitle = QStringLiteral("Add Remote…");

} // namespace

FetchWindowController::FetchWindowController(QPointer<RepositoryController> repositoryController, RemotePtr remote,
                                             QWidget* parent)
    : RemoteSheet(std::move(repositoryController), parent), remote_(std::move(remote))
{
    setWindowTitle(tr("Fetch"));
    QFormLayout* form = makeForm();
    remotesPopUpButton = new QComboBox(contentView());
    fetchAllRemotesCheckbox = new QCheckBox(tr("Fetch all remotes"), contentView());
    form->addRow(tr("Fetch from:"), remotesPopUpButton);
    form->addRow(QString(), fetchAllRemotesCheckbox);
    submitButton->setText(tr("Fetch"));
    connect(remotesPopUpButton, &QComboBox::activated, this, &FetchWindowController::remoteActivated);
    connect(fetchAllRemotesCheckbox, &QCheckBox::toggled, this,
            [this](bool all) { remotesPopUpButton->setEnabled(!all); });
    reloadRemotes();
}

void FetchWindowController::reloadRemotes()
{
    if (!repositoryController_ || !repositoryController_->document()->gitModule()) {
        updateSubmitButton();
        return;
    }
    const auto read = readRemotes(*repositoryController_->document()->gitModule());
    if (!read.ok()) {
        // The old list is dropped along with the popup entries, so no index can still select a
        // remote from an earlier read.
        remotes_.clear();
        remotesPopUpButton->clear();
        endWithError(read.error());
        updateSubmitButton();
        return;
    }
    remotes_ = read.value();
    fetchAllRemotesCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes));
    // The remote is matched by name because the list has just been read anew. The order of
    // preference is the given remote, then "origin", then the first entry: with "backup" and
    // "origin" and no given remote, index 1 is chosen. An empty list leaves -1.
    int selected = remote_ ? indexOfRemote(remotes_, remote_->name()) : -1;
    if (selected < 0)
        selected = indexOfRemote(remotes_, QStringLiteral("origin"));
    if (selected < 0 && !remotes_.empty())
        selected = 0;
    fillRemotes(remotesPopUpButton, remotes_);
    if (remotes_.empty())
        remotesPopUpButton->addItem(addRemoteTitle);
    remotesPopUpButton->setCurrentIndex(selected);
    // Set explicitly because toggled fires only when the checkbox changes, so a setChecked with
    // the same value would not update the popup.
    remotesPopUpButton->setEnabled(!fetchAllRemotesCheckbox->isChecked());
    updateSubmitButton();
}

void FetchWindowController::remoteActivated(int index)
{
    if (remotes_.empty() && index == 0) {
        // Deselects the entry, so that choosing it again after a cancelled sheet does not look
        // like a selected remote.
        remotesPopUpButton->setCurrentIndex(-1);
        QPointer<FetchWindowController> self(this);
        showAddRemoteSheet([self] { self->reloadRemotes(); });
    }
    updateSubmitButton();
}

bool FetchWindowController::isInputValid() const
{
    const int index = remotesPopUpButton->currentIndex();
    // With no remotes the add entry can sit at index 0, but 0 < 0 fails, so it never counts as a
    // choice.
    return index >= 0 && size_t(index) < remotes_.size();
}

void FetchWindowController::submit()
{
    const int index = remotesPopUpButton->currentIndex();
    if (index < 0 || size_t(index) >= remotes_.size() || !repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    const RemotePtr remote = remotes_[size_t(index)];
    // The fetch reads the choice back from the defaults, as the fetch without the sheet does.
    UserDefaults::standard().set(PreferenceKey::fetchSheetFetchAllRemotes, fetchAllRemotesCheckbox->isChecked());
    endScheduled(shared<Fetch>().fetch(repositoryController_, remote), "Fetch '" + remote->name() + "'");
}

} // namespace krel
