/*
 * Fills a form from the configured remotes, judges it as the user types, and turns it into a job
 * that adds a remote or changes the URL and name of an existing one. A null remote_ means adding,
 * and that one field decides the mode throughout. The list of remotes arrives through a callback,
 * where apply() seeds the fields; later edits recompute everything derived from the URL. submit()
 * copies the input into values first, so the job's work reads no widget.
 */
#include "Commands/Remote/EditRemoteController.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Git/Commands/Remotes/RemoteSettings.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Refs/NewNameCheck.h"
#include "Git/Remotes/RemoteAccount.h"
#include "Git/Remotes/RepositoryUrl.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/OnDisk/ReferencesOnDisk.h"
#include "platform/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

namespace {

// Marks the item of a user no account has: choosing it keeps the URL.
constexpr int customUserRole = Qt::UserRole + 1;

} // namespace

EditRemoteController::EditRemoteController(SheetHost& host, RemotePtr remote, QWidget* parent)
    : RemoteSheet(host, parent), remote_(std::move(remote))
{
    setWindowTitle(remote_ ? tr("Edit Remote") : tr("Add Remote"));
    QFormLayout* form = makeForm();
    informativeLabel = new QLabel(contentView());
    remoteNameTextField = new QLineEdit(contentView());
    urlField = new RemoteUrlField(this);
    if (document() && document()->gitModule())
        urlField->repositoryFolder = document()->gitModule()->path();
    accountsContainer = new QWidget(contentView());
    accountsPopUpButton = new QComboBox(accountsContainer);
    accountsPopUpButton->setIconSize(QSize(16, 16));
    accountsPopUpButton->setAccessibleName(tr("Account"));
    (new QHBoxLayout(accountsContainer))->addWidget(accountsPopUpButton);
    accountsContainer->layout()->setContentsMargins(0, 0, 0, 0);
    // Stays hidden until updateAccountsMenu() finds at least two accounts to choose between.
    accountsContainer->hide();
    // QComboBox emits activated for a user's choice only, so the setCurrentIndex() in
    // updateAccountsMenu() does not come back as a chosen account.
    connect(accountsPopUpButton, &QComboBox::activated, this, &EditRemoteController::accountChosen);
    syncCheckBoxContainer = new QWidget(contentView());
    syncCheckBox = new QCheckBox(tr("Change the URL in the superproject's .gitmodules"), syncCheckBoxContainer);
    (new QHBoxLayout(syncCheckBoxContainer))->addWidget(syncCheckBox);
    syncCheckBoxContainer->layout()->setContentsMargins(0, 0, 0, 0);
    // The box stays checked while hidden, which has no effect: it is hidden when adding, without a
    // superproject, or while the URL is unchanged, and submit() does not use the flag in those
    // cases.
    syncCheckBox->setChecked(true);
    informativeLabel->setText(remote_ ? tr("Edit URL of the remote repository")
                                      : tr("Add new remote repository reference"));
    submitButton->setText(remote_ ? tr("Edit") : tr("Add New Remote"));
    form->addRow(informativeLabel);
    form->addRow(tr("Name:"), remoteNameTextField);
    form->addRow(tr("URL:"), urlField);
    form->addRow(QString(), accountsContainer);
    form->addRow(QString(), syncCheckBoxContainer);

    // textEdited reports typing only. When apply() sets the name, it does the follow-up work
    // itself once both fields are filled.
    connect(remoteNameTextField, &QLineEdit::textEdited, this, &EditRemoteController::inputChanged);
    if (document() && document()->gitModule()) {
        references_ = new ReferencesOnDisk(document()->gitModule(), {}, this);
        const auto reread = [this] { references_->reread([this] { updateSubmitButton(); }); };
        // textChanged, unlike textEdited, also fires for a name set by apply(), so the references
        // are read again for seeded names too.
        connect(remoteNameTextField, &QLineEdit::textChanged, references_, reread);
        reread();
    }
    connect(urlField, &RemoteUrlField::urlEdited, this, &EditRemoteController::inputChanged);
    connect(urlField, &RemoteUrlField::protocolChosen, this, [this] {
        urlField->updateNetworkProtocolTitle();
        updateAccountsMenu();
        urlField->resetTestStatus();
        updateSyncCheckBox();
        updateSubmitButton();
    });
    connect(urlField, &RemoteUrlField::testReset, this, [this] { refresh(true); });
    connect(urlField, &RemoteUrlField::testFinished, this, [this] { updateSubmitButton(); });
    refresh(false);
}

// Validation and submit() both take the name from here, so spaces around it neither count as a
// rename nor reach git.
QString EditRemoteController::name() const
{
    return remoteNameTextField->text().trimmed();
}

// With keepInput only the list of remotes is replaced, which renews the duplicate check without
// touching what the user typed. Without it the fields are seeded again.
void EditRemoteController::refresh(bool keepInput)
{
    if (!document() || !document()->gitModule())
        return;
    loadRemotes(document()->gitModule(),
                [this, keepInput](std::vector<RemotePtr> remotes) { apply(std::move(remotes), keepInput); });
}

// Takes over the loaded list and, unless the input is kept, seeds both fields: from remote_ when
// editing, from the clipboard when adding.
void EditRemoteController::apply(std::vector<RemotePtr> remotes, bool keepInput)
{
    remotes_ = std::move(remotes);
    // Kept input keeps its test status too: a test started meanwhile is not wiped.
    if (keepInput) {
        markLoaded();
        return;
    }
    urlField->resetTestStatus();
    if (!remote_) {
        // The name starts as "origin". If remotes exist already, that name may be taken, so the
        // host of a copied URL replaces it: with one remote configured the host becomes the name,
        // with none it stays "origin".
        remoteNameTextField->setText(QStringLiteral("origin"));
        const QString pasted = QApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty()) {
            const RepositoryUrl parsed = RepositoryUrl::asGitReadsIt(pasted);
            // Clipboard text in which no host is recognized is ignored, leaving the URL field as
            // it was and the name at "origin".
            if (parsed.host()) {
                if (!remotes_.empty())
                    remoteNameTextField->setText(*parsed.host());
                urlField->setUrl(pasted);
            }
        }
    } else {
        remoteNameTextField->setText(remote_->name());
        urlField->setUrl(remote_->repositoryUrl().rawUrlString());
    }
    // These steps derive their state from the URL field, so they must follow the seeding above;
    // earlier they would describe the previous URL.
    urlField->updateNetworkProtocolTitle();
    urlField->updateNetworkProtocolMenu();
    updateAccountsMenu();
    updateSyncCheckBox();
    markLoaded();
}

// Runs after typing in either field. A test result belongs to the input it was made with, so it is
// dropped, and the menus are rebuilt from the current URL.
void EditRemoteController::inputChanged()
{
    updateSubmitButton();
    urlField->resetTestStatus();
    urlField->updateNetworkProtocolTitle();
    urlField->updateNetworkProtocolMenu();
    updateAccountsMenu();
    updateSyncCheckBox();
}

// Rebuilds the menu from the URL alone, so the selection cannot drift from the text in the field.
// The container is hidden first and shown at the very end, which makes each early return leave it
// hidden.
void EditRemoteController::updateAccountsMenu()
{
    // Clearing and refilling the box changes its current index several times; the signals for
    // these interim states are held back until the method returns.
    const QSignalBlocker blocker(accountsPopUpButton);
    accountsContainer->hide();
    accountsPopUpButton->clear();
    const RepositoryUrl parsed(urlField->url());
    if (parsed.networkProtocol() != NetworkProtocol::Https || parsed.remoteType() == RemoteType::Unknown)
        return;
    const QUrl url(urlField->url(), QUrl::StrictMode);
    // A URL that QUrl rejects in strict mode counts as naming no user, which later selects the
    // default item.
    const std::optional<QString> user = url.isValid() && !url.userName().isEmpty() ? std::optional(url.userName())
                                                                                    : std::nullopt;
    QList<RemoteAccount> accounts = RemoteAccounts::current();
    accounts.removeIf([&](const RemoteAccount& account) { return account.serviceType != parsed.remoteType(); });
    if (accounts.size() < 2)
        return;
    const QIcon icon = Theme::image(iconName(parsed.remoteType()));
    // Item data: the user the item puts into the URL; none for the default item.
    accountsPopUpButton->addItem(icon, "default (" + accounts.front().username + ")");
    accountsPopUpButton->insertSeparator(accountsPopUpButton->count());
    // Separators count as items. With accounts alpha and beta, the default item is 0, the
    // separator 1, alpha 2 and beta 3. A URL with user beta selects 3 and one without a user
    // selects 0. User gamma matches nothing, so a separator is added at 4 and a custom item at 5,
    // which is selected.
    int selected = -1;
    for (const RemoteAccount& account : accounts) {
        accountsPopUpButton->addItem(icon, displayName(account.serviceType) + " (" + account.username + ")",
                                     account.username);
        // Case is ignored, so BETA in the URL still selects the account beta instead of adding a
        // custom item.
        if (user && user->toLower() == account.username.toLower())
            selected = accountsPopUpButton->count() - 1;
    }
    if (selected < 0 && !user) {
        selected = 0;
    } else if (selected < 0) {
        accountsPopUpButton->insertSeparator(accountsPopUpButton->count());
        accountsPopUpButton->addItem("custom (" + *user + ")");
        selected = accountsPopUpButton->count() - 1;
        // The custom item has no user data, just like the default item. Without this mark
        // accountChosen() would take it for the default and ask for a URL without a user.
        accountsPopUpButton->setItemData(selected, true, customUserRole);
    }
    accountsContainer->show();
    accountsPopUpButton->setCurrentIndex(selected);
}

// Puts the user of the chosen item into the URL and then lets the URL decide the menu again.
void EditRemoteController::accountChosen(int index)
{
    const QVariant data = accountsPopUpButton->itemData(index);
    // This check must precede the reading of the user data, which is missing here as well. The URL
    // already names this user, so nothing but the test status changes.
    if (accountsPopUpButton->itemData(index, customUserRole).toBool()) {
        urlField->resetTestStatus();
        return;
    }
    // An account's item yields its user name; the default item has no data and yields no user.
    const std::optional<QString> user = data.isValid() ? std::optional(data.toString()) : std::nullopt;
    const QString changed = RemoteUrlField::urlWithUser(urlField->url(), user);
    if (changed != urlField->url()) {
        urlField->setUrl(changed);
        updateSyncCheckBox();
    }
    // Rebuilt even if the URL stayed the same, so that the selection follows the URL again. The
    // index passed in is no longer meaningful after this.
    updateAccountsMenu();
    urlField->resetTestStatus();
    updateSubmitButton();
}

// The box matters only when a submodule's remote is edited and its URL differs from the stored
// one. Testing remote_ first keeps the last condition from dereferencing null when adding.
void EditRemoteController::updateSyncCheckBox()
{
    syncCheckBoxContainer->setVisible(remote_ && document() && document()->gitModule() &&
                                      document()->gitModule()->superProjectPath() &&
                                      urlField->url() != remote_->repositoryUrl().rawUrlString());
}

// Besides answering, this rewrites the status line, which is why a const method casts its
// constness away. The previous message is hidden first, then the first check that fails decides.
// An empty name or URL gives false without a message, since the user may simply not have got there
// yet.
bool EditRemoteController::isInputValid() const
{
    auto* self = const_cast<EditRemoteController*>(this);
    self->hideStatus();
    const QString name = this->name();
    const QString url = urlField->url();
    if (name.isEmpty())
        return false;
    // Adding counts as renaming, so a new name is checked in every case. An edit that keeps the
    // name must skip the checks: remote_ is itself in the list, and "origin" would be reported as
    // existing when only its URL changes.
    const bool renamed = !remote_ || name != remote_->name();
    // Told while the name is typed, before there is a URL to go with it.
    if (renamed) {
        // Without references_ the list of names is empty and only the name itself can be judged.
        // submit() repeats this check inside the job against a fresh read from disk.
        if (const auto problem = newRemoteNameProblem(name, references_ ? references_->names() : QStringList(),
                                                      remote_ ? remote_->name() : QString())) {
            self->setStatus(SheetStatus::error, *problem);
            return false;
        }
        if (indexOfRemote(remotes_, name) >= 0) {
            self->setStatus(SheetStatus::warning, "Remote '" + name + "' already exists");
            return false;
        }
    }
    if (url.isEmpty())
        return false;
    if (const auto refused = git::remotes::refusal(url)) {
        self->setStatus(SheetStatus::error, *refused);
        return false;
    }
    // An edit has to change something: the same name with the same URL is not valid. When adding,
    // renamed is true, so the null remote_ is never dereferenced here.
    return renamed || url != remote_->repositoryUrl().rawUrlString();
}

// The button is judged again only after the references have been read, so it reflects current
// names. isInputValid() starts by hiding the status, so the update goes through
// recheckKeepingRefusal() instead of being called directly.
void EditRemoteController::rereadAfterRefusal()
{
    if (references_)
        references_->reread([this] { recheckKeepingRefusal([this] { updateSubmitButton(); }); });
}

// Validates once more, then builds the work for adding or editing. The lambdas hold the module and
// the remote by shared pointer and the rest by value, so they don't depend on the sheet's fields
// once the job is under way.
void EditRemoteController::submit()
{
    if (!document() || !document()->gitModule() || !isInputValid())
        return;
    const GitModulePtr module = document()->gitModule();
    const QString name = this->name();
    const QString url = urlField->url();
    const bool sync = syncCheckBox->isChecked();
    const QString jobName = remote_ ? "Edit '" + remote_->name() + "'" : "Add remote '" + name + "'";
    // A reference made since the last keystroke is told in the sheet's words, before git runs.
    const auto namesOnDisk = [module, name, old = remote_ ? remote_->name() : QString()]() -> CommandSupport::Outcome {
        // When adding, the old name is empty while the new one cannot be, as isInputValid() has
        // passed. Adding is therefore always checked, and an edit that keeps its name never is.
        if (name == old)
            return std::monostate{};
        if (const auto problem = newRemoteNameProblem(name, ReferencesOnDisk::read(*module), old))
            return ResultError(ResultError::Kind::generic, *problem);
        return std::monostate{};
    };
    CommandSupport::JobWork work;
    if (!remote_) {
        work = [module, name, url, namesOnDisk](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
            if (const auto checked = namesOnDisk(); !checked.ok())
                return checked;
            return git::remotes::add(*module, name, url, monitor);
        };
    } else {
        work = [module, remote = remote_, name, url, sync, namesOnDisk](const std::shared_ptr<JobMonitor>& monitor)
            -> CommandSupport::Outcome {
            if (const auto checked = namesOnDisk(); !checked.ok())
                return checked;
            // A name git refuses fails the edit before the URL changes.
            if (name != remote->name()) {
                if (const auto refused = git::remotes::nameRefusal(name))
                    return ResultError(ResultError::Kind::generic, *refused);
            }
            const QString oldUrl = remote->repositoryUrl().rawUrlString();
            // The URLs are parameters so that the same route serves both to set the new URL and to
            // take it back: a change made through the superproject is also undone there.
            const auto changeUrl = [&](const QString& from, const QString& to,
                                       const std::shared_ptr<JobMonitor>& runMonitor) -> CommandSupport::Outcome {
                if (!module->superProjectPath() || !sync)
                    return git::remotes::setUrl(*module, remote->name(), to, from, runMonitor);
                const auto superproject = git::repository::open(*module->superProjectPath());
                if (!superproject.ok())
                    return superproject.error();
                // The superproject addresses the submodule by its path relative to its own folder:
                // /work/app and /work/app/libs/core give libs/core.
                const QString relative = QDir(superproject.value()->path()).relativeFilePath(module->path());
                return git::remotes::setSubmoduleUrl(*superproject.value(), relative, to, runMonitor);
            };
            const bool urlChanged = url != oldUrl;
            // The URL is changed before the name because changeUrl() addresses the remote by its
            // old name, which would no longer exist after the rename.
            if (urlChanged) {
                if (const auto changed = changeUrl(oldUrl, url, monitor); !changed.ok())
                    return changed;
            }
            if (name == remote->name())
                return std::monostate{};
            const auto renamed = git::remotes::rename(*module, remote->name(), name, monitor);
            // All of the edit or none: a refused rename takes the new URL back, also after a cancel.
            if (!renamed.ok() && urlChanged) {
                // The job's own monitor may already be canceled and could stop this step as well,
                // so the shared one is used. A failure here is only logged, and the job still ends
                // with the error of the rename.
                if (const auto undone = changeUrl(url, oldUrl, JobMonitor::shared()); !undone.ok())
                    logError("Taking the URL of '" + remote->name() + "' back failed: " + undone.error().description());
            }
            return renamed;
        };
    }
    runWhileShown(module, {jobName, std::move(work),
                           CommandSupport::showFailureAndRefresh(Subdomain{Subdomain::remotes, Subdomain::remoteBranches},
                                                                 RefreshSelection::keep(), true)});
}

} // namespace krel
