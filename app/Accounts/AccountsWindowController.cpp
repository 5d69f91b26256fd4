/*
 * Shows the accounts in a table beside a stack that holds either the selected account's details or
 * a placeholder. Table row n stands for accounts_[n], so refresh replaces both together and lets
 * selectionChanged settle what the stack shows. Adding an account, renewing a token and logging
 * out share one path: re-read the list, choose a row, then refresh the notifications if the
 * accounts changed. Sheets report back through sheetEnded, and while one is up over this window no
 * second one is opened.
 */
#include "Accounts/AccountsWindowController.h"

#include "Accounts/AccountDetailsController.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/Login/LoginSheet.h"
#include "Accounts/Login/LoginSheets.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Jobs/OffInterface.h"
#include "Sheets/Confirmation.h"
#include "Widgets/Views/DeleteKey.h"
#include "Widgets/Views/FallbackView.h"
#include "Widgets/Views/ListTable.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

AccountsWindowController::AccountsWindowController(AccountManager& accounts,
                                                   RemoteServiceNotificationManager& notifications, QWidget* parent)
    : KrelSheetController(parent), accountManager_(accounts), notifications_(notifications), tableView_(new QTableWidget(0, 2, contentView())),
      detailsBox_(new QStackedWidget(contentView())),
      details_(new AccountDetailsController(accounts, notifications, detailsBox_)),
      fallbackView_(new FallbackView(detailsBox_)), addButton_(new QToolButton(contentView())),
      removeButton_(new QToolButton(contentView())), notificationsButton_(new QPushButton(tr("Notifications…"), contentView()))
{
    setWindowTitle(tr("Accounts"));
    createStatusRow();
    cancelButton->hide();
    submitButton->setText(tr("Close"));

    auto* layout = new QHBoxLayout(contentView());
    auto* listColumn = new QVBoxLayout;
    setUpRowSelectionTable(tableView_);
    tableView_->setIconSize(QSize(24, 24));
    tableView_->setMinimumWidth(260);
    tableView_->setAccessibleName(tr("Accounts"));
    listColumn->addWidget(tableView_);
    auto* buttons = new QHBoxLayout;
    addButton_->setText(QStringLiteral("+"));
    removeButton_->setText(QStringLiteral("−"));
    addButton_->setAccessibleName(tr("Add Account"));
    removeButton_->setAccessibleName(tr("Remove Account"));
    buttons->addWidget(addButton_);
    buttons->addWidget(removeButton_);
    buttons->addStretch();
    // Where no tray icon opens the notifications' list, it opens from here.
    buttons->addWidget(notificationsButton_);
    // Run once by hand for the state at opening, then on each isActiveChanged, which alone would
    // leave the first state unset.
    const auto showNotificationsButton = [this] { notificationsButton_->setVisible(notifications_.isListedInWindows()); };
    showNotificationsButton();
    connect(&notifications_, &RemoteServiceNotificationManager::isActiveChanged, this, showNotificationsButton);
    connect(notificationsButton_, &QPushButton::clicked, &notifications_,
            &RemoteServiceNotificationManager::showNotificationsPopover);
    listColumn->addLayout(buttons);
    layout->addLayout(listColumn);
    detailsBox_->addWidget(details_);
    detailsBox_->addWidget(fallbackView_);
    detailsBox_->setMinimumSize(420, 360);
    layout->addWidget(detailsBox_, 1);

    // The lambdas drop the button's arguments, so addService runs with its default, byTheUser, and
    // cancelling that sheet keeps this window open.
    connect(addButton_, &QToolButton::clicked, this, [this] { addService(); });
    connect(fallbackView_, &FallbackView::buttonClicked, this, [this] { addService(); });
    connect(removeButton_, &QToolButton::clicked, this, &AccountsWindowController::removeAccount);
    deleteKeyPressesButton(tableView_, removeButton_);
    connect(details_, &AccountDetailsController::updateTokenRequested, this, &AccountsWindowController::updateToken);
    connect(details_, &AccountDetailsController::cloneRequested, this, &AccountsWindowController::cloneRequested);
    connect(tableView_, &QTableWidget::itemSelectionChanged, this, &AccountsWindowController::selectionChanged);

    // Fills accounts_, which the choice below depends on.
    refresh(false);
    const QString loadError = accountManager_.loadError();
    // The first account is selected if there is one. For an empty list the zero timer opens the
    // add sheet from the event loop, after this constructor has returned, so that the sheet has a
    // finished window to stand over.
    if (!accounts_.isEmpty())
        select(0);
    else if (loadError.isEmpty()) // the user reads first why the list is empty
        QTimer::singleShot(0, this, [this] { addService(AddSheetOpening::byItself); });
}

QString AccountsWindowController::title(const Account& account)
{
    switch (account.serviceType()) {
    case RemoteType::BitbucketServer:
    case RemoteType::GitHubEnterprise:
    case RemoteType::GitLabServer:
        return account.serverUrl().toString();
    default:
        return displayName(account.serviceType());
    }
}

bool AccountsWindowController::hasTwin(const Account& account, const QList<AccountPtr>& listed)
{
    // Leaves the account itself out by comparing addresses, so `account` has to be the listed
    // object: a copy would count as its own twin. User names match without regard to case. Two
    // GitLabServer accounts “Ann” and “ann” on different servers are twins, and both get their
    // server URL as title.
    return std::any_of(listed.begin(), listed.end(), [&account](const AccountPtr& other) {
        return other.get() != &account && other->serviceType() == account.serviceType() &&
               other->username().compare(account.username(), Qt::CaseInsensitive) == 0;
    });
}

QString AccountsWindowController::title(const Account& account, const QList<AccountPtr>& listed)
{
    return hasTwin(account, listed) ? account.serverUrl().toString() : title(account);
}

void AccountsWindowController::refresh(bool keepInput)
{
    if (keepInput)
        return;
    accounts_ = accountManager_.accounts();
    reloadTable();
    // The damage stays named until accounts were saved anew.
    if (const QString loadError = accountManager_.loadError(); !loadError.isEmpty())
        setStatus(SheetStatus::error, loadError);
    else
        hideStatus();
}

void AccountsWindowController::reloadTable()
{
    // Emptying and refilling the table can change its selection, and selectionChanged would then
    // run against a half-filled table. The signals stay blocked until this method returns, hence
    // the direct call at its end.
    const QSignalBlocker blocker(tableView_);
    tableView_->clearContents();
    tableView_->setRowCount(int(accounts_.size()));
    for (int row = 0; row < accounts_.size(); ++row) {
        const Account& account = *accounts_[row];
        auto* name = new QTableWidgetItem(Theme::image(iconName(account.serviceType())), title(account, accounts_));
        tableView_->setItem(row, 0, name);
        tableView_->setItem(row, 1, new QTableWidgetItem(account.username()));
    }
    tableView_->resizeColumnToContents(0);
    selectionChanged();
}

void AccountsWindowController::select(int row)
{
    // Selecting a row that is already selected emits no signal, so selectionChanged is called
    // directly as well. When the signal did fire, the second run stops at the comparison with the
    // account already shown.
    tableView_->selectRow(row);
    selectionChanged();
}

void AccountsWindowController::selectionChanged()
{
    // The table can keep a current row without any selection, so the selection is asked first and
    // -1 stands for none. The range check below covers a row that accounts_ doesn't have.
    const int row = tableView_->selectionModel()->hasSelection() ? tableView_->currentRow() : -1;
    if (row < 0 || row >= accounts_.size()) {
        // The placeholder says what is missing and offers the way on, not a bare picture.
        const bool none = accounts_.isEmpty();
        fallbackView_->setTitle(none ? tr("No Accounts") : tr("No Account Selected"));
        fallbackView_->setSubtitle(none ? tr("Add the account of a hosting service to clone its repositories and see its notifications.")
                                        : tr("Select an account to see its details."));
        fallbackView_->setButtonTitle(none ? std::optional(tr("Add Account…")) : std::nullopt);
        detailsBox_->setCurrentWidget(fallbackView_);
        removeButton_->setEnabled(false);
        return;
    }
    removeButton_->setEnabled(true);
    detailsBox_->setCurrentWidget(details_);
    // Compares the pointers, not the contents. Selecting the same object again keeps the details
    // as they are without asking the service anew, while a new object for the same account is
    // shown afresh.
    if (details_->account == accounts_[row])
        return;
    details_->account = accounts_[row];
    details_->updateView();
}

void AccountsWindowController::selectAccount(const AccountPtr& account)
{
    // Searches with sameAs rather than by pointer, because a re-read list may hold new objects for
    // the same accounts. If nothing matches, or `account` is null, the selection stays as it is.
    for (int row = 0; row < accounts_.size(); ++row) {
        if (account && accounts_[row]->sameAs(*account)) {
            select(row);
            return;
        }
    }
}

void AccountsWindowController::addService(AddSheetOpening opening)
{
    // Pressed through the accessibility tree under the sheet shown: that one keeps the keys.
    if (KrelSheetController* shown = shownOver(this)) {
        shown->activateWindow();
        return;
    }
    auto* sheet = new AddServiceWindowController(accountManager_);
    QPointer<AccountsWindowController> self(this);
    // Remembered before the sheet opens, because the refresh at its end can move the selection;
    // without a new account this one is selected again.
    const AccountPtr selected = details_->account;
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, sheet, opening, selected] {
        if (!self)
            return;
        // Re-read before the test for an empty list, so that an account just added counts. After a
        // cancelled sheet the window ends too if the sheet had opened by itself; if the user had
        // pressed the button, the window stays with its placeholder.
        self->refresh(false);
        if (self->accounts_.isEmpty() && opening == AddSheetOpening::byItself) {
            self->result = KrelSheetResult::cancel();
            self->endSheet();
            return;
        }
        self->selectAccount(sheet->outAccount ? sheet->outAccount : selected);
        // A new account with notifications is polled at once, not at the next tick.
        if (sheet->outAccount)
            self->notifications_.refresh();
    });
    sheet->showSheet(this);
    emit sheetShown(sheet);
}

void AccountsWindowController::updateToken(const AccountPtr& account)
{
    // A sheet already over this window keeps its place, and the request is dropped.
    if (!account || shownOver(this))
        return;
    LoginSheet* sheet = loginController(account->serviceType(), account);
    if (!sheet)
        return;
    sheet->setAccountManager(accountManager_);
    QPointer<AccountsWindowController> self(this);
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, sheet] {
        // Any end other than success leaves the list, the selection and the notifications
        // untouched.
        if (!self || sheet->result.kind() != KrelSheetResult::Kind::success)
            return;
        // The order matters: selectAccount searches accounts_, which holds the old account object
        // until the refresh has replaced it.
        self->refresh(false);
        self->selectAccount(sheet->account());
        // The renewed account replaced the old one, whose items the list must not keep.
        self->notifications_.refresh();
    });
    sheet->showSheet(this);
    emit sheetShown(sheet);
}

void AccountsWindowController::updateTokenOf(const TokenAccount& account)
{
    // Finds the account by server URL and user name and takes the first match. Without one,
    // nothing is selected and no sheet opens.
    for (const AccountPtr& listed : accounts_) {
        if (listed->serverUrl() == account.server && listed->username() == account.username) {
            selectAccount(listed);
            updateToken(listed);
            return;
        }
    }
}

void AccountsWindowController::removeAccount()
{
    const int row = tableView_->selectionModel()->hasSelection() ? tableView_->currentRow() : -1;
    if (row < 0 || row >= accounts_.size())
        return;
    // Holds on to the account itself, since the row may stand for another one by the time the
    // question is answered. The row is kept only to choose a neighbour afterwards.
    const AccountPtr account = accounts_[row];
    // Logging out deletes the token from the keyring: Return keeps it.
    Confirmation::ask(
        this, QStringLiteral("logOutAlert"),
        tr("Log out of the account “%1” on %2?").arg(account->username(), title(*account, accounts_)),
        tr("Its token is removed from the keyring."), tr("Log out"),
        [this, account, row] {
            // Deleting the credentials talks to the Secret Service.
            runOffInterface(this, [manager = &accountManager_, account] { manager->logOut(*account); }, [this, row] {
                refresh(false);
                // Selects the row above the removed one: after row 2 that is row 1, and after row
                // 0 it is max(0, -1) = 0, the account that moved up. With no accounts left,
                // refresh has already brought up the placeholder.
                if (!accounts_.isEmpty())
                    select(std::max(0, row - 1));
                // Polling of the account ends now, not at the next tick: its items and, without
                // another polled account, the tray icon go.
                notifications_.refresh();
                emit loggedOut();
            });
        });
}

} // namespace krel
