/*
 * Runs the clone sheet: it gathers an address, an optional account and a destination folder, then
 * schedules the clone as a job. A change of address, from typing, the clipboard or a repository
 * picked in the account's list, leads to a newly proposed destination of cloneDirectory_ plus the
 * repository's name, and to a new validity check for the submit button. submit closes the sheet as
 * soon as the job is queued, so the job works on copies and reports to the tab. If the clone
 * fails, a new sheet can be opened from those copies.
 */
#include "Commands/Clone/CloneController.h"

#include "Accounts/AccountsWindowController.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Git/Commands/Remotes/Clone.h"
#include "Git/Commands/Remotes/RemoteSettings.h"
#include "Git/Text/PathHelpers.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Remotes/CloneFolderName.h"
#include "Git/Remotes/RepositoryUrl.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Jobs/OffInterface.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Sheets/OnDisk/NewFolderCheck.h"
#include "Sheets/OnDisk/TypedFolder.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace krel {

namespace {

// The folder git makes for `url`, for an address it clones from.
std::optional<QString> repositoryName(const QString& url)
{
    // git takes blanks in a repository's path, which the address reader would refuse.
    if (git::remotes::refusal(url) || !RepositoryUrl::asGitReadsIt(QString(url).replace(u' ', QStringLiteral("%20"))).repositoryName())
        return std::nullopt;
    auto name = cloneFolderName(url);
    // A web address carries a blank as "%20" (git refuses a bare one there); the folder is named as
    // the repository is. Nothing else is decoded, so no escape can put a "/" into the name.
    if (name && (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
                 || url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)))
        name->replace(QLatin1String("%20"), QLatin1String(" "));
    // For example, a folder name "My%20App" comes back as "My App" for an https address and
    // unchanged for an ssh one.
    return name;
}

// With accounts, the sheet starts on the one of the given URL's host, or without a URL on the first.
AccountPtr startAccount(const std::optional<QString>& url)
{
    const QList<AccountPtr> accounts = AccountManager::shared().accounts();
    if (!url)
        return accounts.isEmpty() ? nullptr : accounts.front();
    // An address in which QUrl finds no host, such as a local path, starts without an account. The
    // emptiness test below keeps it from matching an account whose own host is empty.
    const QString host = QUrl(*url).host();
    const auto same = std::find_if(accounts.begin(), accounts.end(), [&host](const AccountPtr& account) {
        return !host.isEmpty() && account->host().compare(host, Qt::CaseInsensitive) == 0;
    });
    return same == accounts.end() ? nullptr : *same;
}

} // namespace

CloneController::CloneController(const CloneSheetInput& input, QWidget* parent)
    : KrelSheetController(parent), defaultUrl_(input.url), defaultDestination_(input.destination),
      selectedAccount_(input.account ? input.account : startAccount(input.url))
{
    setWindowTitle(tr("Clone"));
    const QStringList sources = RepositoryList::shared().sourceDirs();
    // The parent folder is the caller's choice, else the first source directory, else the home
    // folder.
    cloneDirectory_ = input.folder.value_or(sources.isEmpty() ? QDir::homePath() : sources.front());
    // "/src/" becomes "/src", the form QFileInfo::path gives, so fillParentDirectories can spot
    // duplicates by comparing strings. The size test leaves the root "/" alone.
    if (cloneDirectory_.size() > 1 && cloneDirectory_.endsWith(u'/'))
        cloneDirectory_.chop(1);

    addApplicationIcon();
    auto* form = new QFormLayout(contentView());
    form->setContentsMargins(104, 20, 20, 12);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    accountsPopUpButton = new QComboBox(contentView());
    accountsPopUpButton->setIconSize(QSize(16, 16));
    // The account reads whole: "Gitea (alice, …)" was cut at the width of the first item.
    accountsPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    accountRepositoriesController = new AccountRepositoriesController(contentView());
    accountRepositoriesController->setFixedHeight(300);
    accountRepositoriesController->hide();
    urlField = new RemoteUrlField(this);
    repositoryPathTextField = new QLineEdit(contentView());
    parentDirectoryPopUp = new QComboBox(contentView());
    parentDirectoryPopUp->setAccessibleName(tr("Clone into"));
    selectParentDirectoryButton = new QPushButton(tr("Choose…"), contentView());
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(parentDirectoryPopUp, 1);
    folderRow->addWidget(selectParentDirectoryButton);
    form->addRow(tr("Account:"), accountsPopUpButton);
    form->addRow(accountRepositoriesController);
    form->addRow(tr("Repository URL:"), urlField);
    form->addRow(tr("Clone into:"), folderRow);
    form->addRow(tr("Folder:"), repositoryPathTextField);
    submitButton->setText(tr("Clone"));

    connect(accountsPopUpButton, &QComboBox::activated, this, &CloneController::accountChosen);
    connect(accountRepositoriesController, &AccountRepositoriesController::repositorySelected, this,
            &CloneController::repositorySelected);
    // A double click acts like the Clone button but has to test the input itself, as it does not
    // pass through the button's enabled state.
    connect(accountRepositoriesController, &AccountRepositoriesController::repositoryDoubleClicked, this, [this] {
        if (isInputValid())
            submit();
    });
    connect(urlField, &RemoteUrlField::urlEdited, this, &CloneController::urlEdited);
    connect(urlField, &RemoteUrlField::protocolChosen, this, [this] {
        urlField->updateNetworkProtocolTitle();
        urlField->resetTestStatus();
        updateRepositoryPath();
        updateSubmitButton();
    });
    connect(urlField, &RemoteUrlField::testReset, this, [this] { refresh(true); });
    connect(urlField, &RemoteUrlField::testFinished, this, &CloneController::updateSubmitButton);
    folderCheck_ = new NewFolderCheck(this);
    connect(folderCheck_, &NewFolderCheck::answered, this, &CloneController::updateSubmitButton);
    // Every change, not only keys: an assistive tool sets the text as a whole.
    connect(repositoryPathTextField, &QLineEdit::textChanged, this, [this] {
        // The old answer is dropped first because updateSubmitButton goes on to query folderCheck_
        // through isInputValid.
        folderCheck_->forget();
        updateSubmitButton();
    });
    connect(parentDirectoryPopUp, &QComboBox::activated, this,
            [this](int index) { setCloneDirectory(parentDirectoryPopUp->itemData(index).toString()); });
    connect(selectParentDirectoryButton, &QPushButton::clicked, this, [this] {
        const auto name = repositoryName(urlField->url());
        // When the address names a repository, the field holds parent plus name, so "/src/app"
        // opens the dialog at "/src". Without a name the field is taken as the parent folder
        // itself.
        const QString start = name ? QFileInfo(repositoryPathTextField->text()).path() : repositoryPathTextField->text();
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Clone into"), start);
        if (!folder.isEmpty())
            setCloneDirectory(folder);
    });

    // The bare parent folder in the field marks that no destination has been proposed yet;
    // showEvent compares against it before it looks at the clipboard.
    repositoryPathTextField->setText(cloneDirectory_);
    fillParentDirectories();
    refresh(true);
    if (selectedAccount_)
        updateAccountRepositories();
}

void CloneController::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    // A sheet can be shown more than once, for instance after being hidden; filling it again would
    // overwrite what the user has typed.
    if (filled_)
        return;
    filled_ = true;
    // The URL is what the user came to type; the account is optional.
    urlField->urlTextField->setFocus();
    // A given URL takes precedence over the clipboard. Its destination is written after
    // setRepositoryUrl, which puts its own proposal into the same field.
    if (defaultUrl_) {
        setRepositoryUrl(*defaultUrl_);
        if (defaultDestination_)
            repositoryPathTextField->setText(*defaultDestination_);
    } else if (repositoryPathTextField->text() == cloneDirectory_) {
        // Clipboard text that names no repository is harmless here, since setRepositoryUrl returns
        // without changing a field.
        const QString pasted = QApplication::clipboard()->text().trimmed();
        if (!pasted.isEmpty())
            setRepositoryUrl(pasted);
    }
    refresh(true);
}

void CloneController::refresh(bool)
{
    urlField->resetTestStatus();
    urlField->updateNetworkProtocolTitle();
    urlField->updateNetworkProtocolMenu();
    updateAccountsMenu();
    updateSubmitButton();
}

// Rebuilds the menu from the current accounts. The item data tells the rows apart: -1 for no
// account, -2 for adding one, otherwise the index into the account list. Row numbers cannot serve
// for this because separators take rows too: with two accounts, "-" is row 0, the accounts are
// rows 2 and 3 with data 0 and 1, and "Add Account…" is row 5.
void CloneController::updateAccountsMenu()
{
    const QSignalBlocker blocker(accountsPopUpButton);
    accountsPopUpButton->clear();
    accountsPopUpButton->addItem(QStringLiteral("-"), -1);
    const QList<AccountPtr> accounts = AccountManager::shared().accounts();
    int selected = 0;
    if (!accounts.isEmpty())
        accountsPopUpButton->insertSeparator(accountsPopUpButton->count());
    for (int i = 0; i < accounts.size(); ++i) {
        const Account& account = *accounts[i];
        // Accounts of one kind and user name tell their servers apart, as in the accounts window.
        const QString service = AccountsWindowController::hasTwin(account, accounts) ? account.serverUrl().toString()
                                                                                     : displayName(account.serviceType());
        accountsPopUpButton->addItem(Theme::image(iconName(account.serviceType())),
                                     service + " (" + account.username() + ")", i);
        // The row just added is the last one, hence count minus one. Without a match the menu
        // stays on row 0, "-".
        if (selectedAccount_ && selectedAccount_->sameAs(account))
            selected = accountsPopUpButton->count() - 1;
    }
    accountsPopUpButton->insertSeparator(accountsPopUpButton->count());
    accountsPopUpButton->addItem(QStringLiteral("Add Account…"), -2);
    accountsPopUpButton->setCurrentIndex(selected);
}

void CloneController::accountChosen(int index)
{
    const int choice = accountsPopUpButton->itemData(index).toInt();
    if (choice == -2) {
        // Choosing "Add Account…" has made that row current. The rebuild puts the menu back on the
        // selected account, so cancelling the next sheet leaves it showing the right one.
        updateAccountsMenu();
        addAccount();
        return;
    }
    const QList<AccountPtr> accounts = AccountManager::shared().accounts();
    // The range test turns -1 into no account and also covers an account list that has become
    // shorter since the menu was filled.
    selectedAccount_ = choice >= 0 && choice < accounts.size() ? accounts[choice] : nullptr;
    updateAccountRepositories();
    applySelectedAccountToUrl();
}

void CloneController::addAccount()
{
    auto* sheet = new AddServiceWindowController(AccountManager::shared());
    QPointer<CloneController> self(this);
    // A sheet closed without an account changes nothing here. Otherwise the selection is stored
    // first, because both updates after it read selectedAccount_.
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, sheet] {
        if (!self || !sheet->outAccount)
            return;
        self->selectedAccount_ = sheet->outAccount;
        self->updateAccountRepositories();
        self->updateAccountsMenu();
    });
    sheet->showSheet(this);
}

void CloneController::updateAccountRepositories()
{
    if (selectedAccount_) {
        accountRepositoriesController->show();
        accountRepositoriesController->setAccount(selectedAccount_);
    } else {
        urlField->updateNetworkProtocolTitle();
        accountRepositoriesController->hide();
    }
    // The repository list has a fixed height of 300, so showing or hiding it changes the size the
    // sheet needs.
    adjustSize();
}

int CloneController::accountsOfKind(RemoteType kind) const
{
    const QList<AccountPtr> accounts = AccountManager::shared().accounts();
    return int(std::count_if(accounts.begin(), accounts.end(),
                             [kind](const AccountPtr& account) { return account->serviceType() == kind; }));
}

void CloneController::applySelectedAccountToUrl()
{
    // The user of an ssh address is the login on the server ("git"), never the account's: only an
    // https address takes the account's user, or gives it up.
    if (QUrl(urlField->url()).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    if (!selectedAccount_ || accountsOfKind(selectedAccount_->serviceType()) < 2) {
        urlField->setUrl(RemoteUrlField::urlWithUser(urlField->url(), std::nullopt));
        return;
    }
    const QUrl url(urlField->url());
    // An address on another server is left as it is, since this account's user name means nothing
    // there.
    if (url.host().isEmpty() || url.host() != selectedAccount_->host())
        return;
    urlField->setUrl(RemoteUrlField::urlWithUser(urlField->url(), selectedAccount_->username()));
    urlEdited();
}

void CloneController::repositorySelected(const GitServiceRepository& repository)
{
    // The protocol already in the field decides which address is taken, so a user who has switched
    // to ssh keeps it while browsing repositories. urlEdited then derives the folder from the new
    // address.
    if (RepositoryUrl(urlField->url()).networkProtocol() == NetworkProtocol::Ssh)
        urlField->setUrl(repository.gitSshUrl);
    else if (selectedAccount_)
        urlField->setUrl(AccountRepositoriesController::cloneUrl(repository, *selectedAccount_,
                                                                 AccountManager::shared().accounts()));
    else
        urlField->setUrl(repository.gitHttpsUrl.toString(QUrl::FullyEncoded));
    urlEdited();
}

// Offers the current parent folder first, then the parents of recent clones without repeats. With
// "/src" current and "/src/a", "/src/b" and "/tmp/c" recent, the menu holds "/src" and "/tmp". The
// item data keeps Qt's form of the path, which the activated handler reads, while the label uses
// native separators.
void CloneController::fillParentDirectories()
{
    parentDirectoryPopUp->clear();
    QStringList folders{cloneDirectory_};
    for (const QString& recent : UserDefaults::standard().value(PreferenceKey::recentCloneDirectories).value_or(QStringList())) {
        const QString parent = QFileInfo(recent).path();
        if (!folders.contains(parent))
            folders << parent;
    }
    // Like the path control it stands for: no more than three entries.
    for (const QString& folder : folders.mid(0, 3))
        parentDirectoryPopUp->addItem(QDir::toNativeSeparators(folder), folder);
    parentDirectoryPopUp->setCurrentIndex(0);
}

// Moves the destination to another parent and replaces an edited folder name with the one from the
// address: "/src" and a repository named "app" give "/src/app". With no name the parent itself is
// shown, which isInputValid does not accept as a destination. cloneDirectory_ must be set before
// fillParentDirectories, which lists it first.
void CloneController::setCloneDirectory(const QString& folder)
{
    cloneDirectory_ = folder;
    const auto name = repositoryName(urlField->url());
    repositoryPathTextField->setText(name ? QDir(folder).filePath(*name) : folder);
    fillParentDirectories();
    updateSubmitButton();
}

void CloneController::setRepositoryUrl(QString text)
{
    if (text.startsWith(QLatin1String("git clone ")))
        text.remove(0, 10);
    const auto name = repositoryName(text.trimmed());
    if (!name)
        return;
    urlField->setUrl(text.trimmed());
    repositoryPathTextField->setText(QDir(cloneDirectory_).filePath(*name));
    updateSubmitButton();
}

void CloneController::updateRepositoryPath()
{
    // An address that is still incomplete names no repository and leaves the last proposed folder
    // in place.
    if (const auto name = repositoryName(urlField->url()))
        repositoryPathTextField->setText(QDir(cloneDirectory_).filePath(*name));
}

void CloneController::urlEdited()
{
    updateRepositoryPath();
    updateSubmitButton();
    // A connection test result belongs to the address it was run for, so an edit discards it.
    urlField->resetTestStatus();
    urlField->updateNetworkProtocolTitle();
    urlField->updateNetworkProtocolMenu();
}

void CloneController::updateSubmitButton()
{
    // While a long operation runs, isInputValid is not called at all, which also keeps it from
    // clearing the status line.
    if (submitButton)
        submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

// Checks the input and, despite being const, rewrites the status line: the previous message is
// hidden first, then the first problem found is shown. An empty URL or a destination not filled in
// yet only returns false, as the user has not made a mistake at that point.
bool CloneController::isInputValid() const
{
    auto* self = const_cast<CloneController*>(this);
    self->hideStatus();
    const QString url = urlField->url();
    const QString path = repositoryPathTextField->text();
    if (url.isEmpty())
        return false;
    // Told before the folder: a refused URL names no repository, so no folder is proposed for it.
    if (const auto refused = git::remotes::refusal(url)) {
        self->setStatus(SheetStatus::error, *refused);
        return false;
    }
    // "parent/" is the parent too: git would clone into the folder that holds the others.
    if (path.trimmed().isEmpty() || QDir::cleanPath(path) == QDir::cleanPath(cloneDirectory_))
        return false;
    if (!isAbsoluteFolder(path)) {
        self->setStatus(SheetStatus::error, tr("The folder must be a full path."));
        return false;
    }
    // An engaged result is the message to show. The check's `answered` signal leads back here
    // through updateSubmitButton, so the button follows a later answer.
    const auto folder = folderCheck_->check(path);
    if (folder)
        self->setStatus(SheetStatus::error, *folder);
    return !folder;
}

// Moves the path to the front and keeps six entries at most: a, b, c with b cloned again gives b,
// a, c. A new path on a full list pushes out the last one.
QStringList CloneController::recentCloneDirectories(QStringList list, const QString& path)
{
    list.removeOne(path);
    list.prepend(path);
    return list.mid(0, 6);
}

void CloneController::submit()
{
    if (!isInputValid())
        return;
    const QString url = urlField->url();
    // A folder filled since it was looked at makes git refuse the clone, which the window then shows.
    const QString destination = QDir::cleanPath(repositoryPathTextField->text());
    // The destination was cleaned first because fileName() is empty for a path ending in a slash:
    // "/src/app/" becomes "/src/app" and the job is called "Clone app".
    const QString name = "Clone " + QFileInfo(destination).fileName();
    const bool recurse = UserDefaults::standard().value(PreferenceKey::updateSubmodulesOnCheckout);
    UserDefaults& defaults = UserDefaults::standard();
    // The destination is recorded before the job is queued, so a clone that fails later is
    // remembered as well.
    defaults.set(PreferenceKey::recentCloneDirectories,
                 recentCloneDirectories(defaults.value(PreferenceKey::recentCloneDirectories).value_or(QStringList()),
                                        destination));
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue) {
        result = KrelSheetResult::failure(
            ResultError(ResultError::Kind::generic, "'" + name + "' cannot run: the sheet is not shown on a window."));
        endSheet();
        return;
    }
    // Shown over the accounts window, the clone still belongs to the tab below it.
    SheetHost* tab = SheetHost::of(this);
    // The job can outlast both the sheet and the tab. SheetHost is therefore tracked through its
    // QObject side, and the raw `tab` pointer is used only after `tabAlive` has been tested or
    // used as the target of the post.
    QPointer<QObject> tabAlive(dynamic_cast<QObject*>(tab));
    // A clone that fails gives the sheet back as it was typed once its error is read.
    const CloneSheetInput typed{url, cloneDirectory_, selectedAccount_, destination};
    queue->schedule(std::make_shared<Job>(
        name, Job::foreground,
        [url, recurse, destination, tab, tabAlive, typed](const std::shared_ptr<JobMonitor>& monitor) {
            auto outcome = std::make_shared<GitResult<std::monostate>>(
                git::remotes::clone(url, recurse, destination, monitor));
            // Opened here, off the GUI thread, for a window that shows the repository manager.
            GitModulePtr clone;
            // If opening fails, `clone` stays null and the tab is still told the destination,
            // since the clone itself succeeded.
            if (outcome->ok()) {
                const auto opened = git::repository::open(destination);
                if (opened.ok())
                    clone = opened.value();
            }
            // Everything that touches widgets is posted back to the interface thread. The outcome
            // sits in a shared pointer so that the posted function can share it after the job has
            // returned.
            postToInterface(tabAlive, [outcome, destination, tab, tabAlive, clone, typed] {
                if (!outcome->ok()) {
                    const auto showTyped = [tab, tabAlive, typed] {
                        // This may run long after the clone, once an error sheet has been closed,
                        // so the tab is tested again here.
                        if (tabAlive && tab->sheetParent())
                            (new CloneController(typed))->showSheet(tab->sheetParent());
                    };
                    // A cancelled clone has taken its folder away already; a sign-in prompt
                    // turned down leaves nothing to read.
                    if (outcome->error().canceledAtPrompt)
                        showTyped();
                    // A plain cancel ends here without a message. Other failures refresh the tab,
                    // show the error and bring the filled sheet back afterwards.
                    if (outcome->error().kind == ResultError::Kind::canceled)
                        return;
                    tab->refreshContent();
                    tab->showErrorSheetThen(outcome->error(), showTyped);
                    return;
                }
                tab->showNewRepository(destination, clone);
            });
        }));
    // Success here means that the job was queued, not that the clone is finished; its outcome
    // reaches the user through the tab.
    result = KrelSheetResult::success();
    endSheet();
}

} // namespace krel
