#include "Accounts/AccountDetailsController.h"
#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/Login/GiteaLoginController.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/Notifications/NotificationListView.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "Accounts/Repositories/RepositoryRowDelegate.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "AccountsTestSupport.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Jobs/WorkerPool.h"
#include "Window/MainWindow.h"
#include "ui/GivenServices.h"
#include "support/GitServers.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/Window/WindowTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "Widgets/Views/FallbackView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QLabel>
#include <QTableWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <atomic>

namespace krel::test {
namespace {

class AccountActionsTest : public WindowTest {};

// The window's remove button, answered with Log out; true once no account is left.
bool logOutOfTheOnlyAccount(AccountsWindowController* window)
{
    QTest::mouseClick(window->removeButton(), Qt::LeftButton);
    QMessageBox* alert = nullptr;
    if (!waitFor([&] { return (alert = window->findChild<QMessageBox*>("logOutAlert")) && alert->isVisible(); }))
        return false;
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Log out")
            QTest::mouseClick(button, Qt::LeftButton);
    return waitFor([&] { return window->accounts().isEmpty(); });
}

// The item titled `title` of the menu bar's first menu, the application's.
QAction* applicationMenuItem(KrelWindowController* tab, const QString& title)
{
    QMenu* menu = tab->mainWindow()->menuBar()->actions().front()->menu();
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// Accounts… from the application menu of a new window; the accounts window once it shows.
AccountsWindowController* openAccountsWindow(KrelWindowController* tab)
{
    giveWindowCommands();
    applicationMenuItem(tab, "Accounts…")->trigger();
    AccountsWindowController* window = nullptr;
    waitFor([&] { return (window = tab->findChild<AccountsWindowController*>()) && window->isVisible(); });
    return window;
}

// Gitea's tile of the add sheet, double-clicked; its login sheet once it shows, else null.
GiteaLoginController* chooseGitea(AddServiceWindowController* add, KrelWindowController* tab)
{
    QListView* tiles = add->collectionView;
    const QModelIndex gitea = tiles->model()->index(2, 0);
    EXPECT_EQ(gitea.data().toString(), "Gitea");
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(gitea).center());
    QTest::mouseDClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(gitea).center());
    GiteaLoginController* login = nullptr;
    waitFor([&] { return (login = tab->mainWindow()->findChild<GiteaLoginController*>()) && login->isVisible(); });
    return login && login->isVisible() ? login : nullptr;
}

TEST_F(AccountActionsTest, TheMenuItemsOpenTheAccountsAndSshKeysSheetsOnTheTab)
{
    giveWindowCommands();
    KrelWindowController* tab = manager().openNewWindow();
    QAction* accountsItem = applicationMenuItem(tab, "Accounts…");
    QAction* keysItem = applicationMenuItem(tab, "SSH Keys…");
    ASSERT_TRUE(accountsItem && keysItem);
    accountsItem->trigger();
    auto* accounts = tab->findChild<AccountsWindowController*>();
    ASSERT_TRUE(waitFor([&] { return (accounts = tab->findChild<AccountsWindowController*>()) && accounts->isVisible(); }));
    accounts->submitButton->click();
    keysItem->trigger();
    ConfigureSshKeysController* keys = nullptr;
    EXPECT_TRUE(waitFor([&] { return (keys = tab->findChild<ConfigureSshKeysController*>()) && keys->isVisible(); }));
}

// Escape closes only the sheet it was pressed in, and the window below it gets the keys back. Only
// the add sheet that opened by itself over an empty list takes the accounts window along.
TEST_F(AccountActionsTest, EscapeOnTheAddSheetClosesOnlyThatSheet)
{
    giveWindowCommands();
    KrelWindowController* tab = manager().openNewWindow();
    auto shownAddSheet = [&] {
        AddServiceWindowController* sheet = tab->findChild<AddServiceWindowController*>();
        return sheet && sheet->isVisible() ? sheet : nullptr;
    };
    auto pressEscape = [](QWidget* window) {
        QWidget* focused = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focused, Qt::Key_Escape);
    };

    applicationMenuItem(tab, "Accounts…")->trigger();
    ASSERT_TRUE(waitFor([&] { return shownAddSheet() != nullptr; }));
    pressEscape(shownAddSheet());
    ASSERT_TRUE(waitFor([&] { return !tab->findChild<AccountsWindowController*>(); }));
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == tab->mainWindow(); }));

    SharedAccounts accounts;
    accounts.add(RemoteType::GitHubEnterprise, QUrl("http://127.0.0.1:1"), "ann", std::nullopt);
    applicationMenuItem(tab, "Accounts…")->trigger();
    AccountsWindowController* window = nullptr;
    ASSERT_TRUE(waitFor([&] { return (window = tab->findChild<AccountsWindowController*>()) && window->isVisible(); }));
    QPointer<AccountsWindowController> alive(window);
    // Logging out the last account leaves the list empty; adding one from there and thinking
    // better of it keeps the window.
    ASSERT_TRUE(logOutOfTheOnlyAccount(window));
    QTest::mouseClick(window->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return shownAddSheet() != nullptr; }));
    pressEscape(shownAddSheet());
    ASSERT_TRUE(waitFor([&] { return !shownAddSheet(); }));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    pressEscape(window);
    EXPECT_TRUE(waitFor([&] { return !alive; }));
}

// Accounts… again while a login sheet is up over the accounts window opens no second one: the
// login sheet stays in front with the keys. With no account the window says so and offers to add.
TEST_F(AccountActionsTest, AccountsAgainUnderALoginSheetOpensNoSecondWindow)
{
    giveWindowCommands();
    KrelWindowController* tab = manager().openNewWindow();
    applicationMenuItem(tab, "Accounts…")->trigger();
    AddServiceWindowController* add = nullptr;
    ASSERT_TRUE(waitFor([&] { return (add = tab->findChild<AddServiceWindowController*>()) && add->isVisible(); }));
    auto* window = tab->findChild<AccountsWindowController*>();
    ASSERT_TRUE(window);
    FallbackView* placeholder = window->fallbackView();
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_EQ(placeholder->titleLabel()->text(), "No Accounts");
    EXPECT_FALSE(placeholder->button()->isHidden());
    GiteaLoginController* login = chooseGitea(add, tab);
    ASSERT_TRUE(login);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == login; }));

    applicationMenuItem(tab, "Accounts…")->trigger();
    QCoreApplication::processEvents();
    int shown = 0;
    for (auto* accounts : tab->mainWindow()->findChildren<AccountsWindowController*>())
        shown += accounts->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == login; }));
    QPointer<AccountsWindowController> alive(window);
    login->cancelButton->click();
    window->cancelSheet();
    EXPECT_TRUE(waitFor([&] { return !alive; }));
}

// A repository of an account, cloned from the accounts window: the row's Clone button opens the
// clone sheet over that window with the repository's address, and the clone opens in the tab.
TEST_F(AccountActionsTest, TheAccountsWindowClonesAnAccountsRepositoryIntoTheTab)
{
    ServedProject served;
    GitDaemon daemon(served.root.path());
    const QString url = QString::fromStdString(daemon.url("project.git"));
    RecordingServer server([url](const RecordedRequest& request) {
        if (request.path.endsWith("/user/repos") && request.query.queryItemValue("page") == "1") {
            QJsonObject repository = gitHubRepositoryJson("project");
            repository["clone_url"] = url;
            return CannedReply::json(jsonText(QJsonArray{repository}));
        }
        return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"ann"})" : "[]");
    });
    SharedAccounts accounts;
    accounts.add(RemoteType::GitHubEnterprise, server.url(), "ann", "t");
    giveWindowCommands();
    KrelWindowController* tab = manager().openNewWindow();
    applicationMenuItem(tab, "Accounts…")->trigger();
    AccountsWindowController* window = nullptr;
    ASSERT_TRUE(waitFor([&] { return (window = tab->findChild<AccountsWindowController*>()) && window->isVisible(); }));

    AccountDetailsController* details = window->accountDetailsController();
    QTest::mouseClick(details->repositoriesNavButton, Qt::LeftButton);
    AccountRepositoriesController* list = details->accountRepositoriesController;
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }, 15000)); // the owner and its repository
    const QModelIndex row = list->tableView->model()->index(1, 0);
    const QRect button = RepositoryRowDelegate::cloneButtonRect(list->tableView->visualRect(row));
    QTest::mouseClick(list->tableView->viewport(), Qt::LeftButton, {}, button.center());
    CloneController* clone = nullptr;
    ASSERT_TRUE(waitFor([&] { return (clone = window->findChild<CloneController*>()) && clone->isVisible(); }));
    EXPECT_EQ(clone->urlField->urlTextField->text(), url);

    TempDir target;
    const QString folder = QString::fromStdString(target.file("project"));
    clone->repositoryPathTextField->setFocus();
    clone->repositoryPathTextField->selectAll();
    QTest::keyClicks(clone->repositoryPathTextField, folder);
    // The folder is looked at off the interface thread; Clone waits for the answer.
    ASSERT_TRUE(waitFor([&] { return clone->submitButton->isEnabled(); }));
    QTest::keyClick(clone->repositoryPathTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return tab->gitModule() && tab->gitModule()->path() == folder; }, 60000));
    EXPECT_EQ(TestRepo::at(target.file("project")).revParse("HEAD"), served.seed.revParse("HEAD"));
    window->cancelSheet();
}

// The requests the server had for an account's repository list.
long listRequests(const RecordingServer& server)
{
    const auto requests = server.requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const RecordedRequest& request) { return request.path.endsWith("/user/repos"); });
}

// A page of the list as full as asked for, so that another always follows.
// A page as long as asked for; the first page's first repository is named `firstName` if given.
CannedReply fullPage(const RecordedRequest& request, const QString& firstName = {})
{
    const int size = request.query.queryItemValue("per_page").toInt();
    const int page = request.query.queryItemValue("page").toInt();
    QJsonArray repositories = repositoryArray(size, &gitHubRepositoryJson, page * size);
    if (page == 1 && !firstName.isEmpty())
        repositories[0] = gitHubRepositoryJson(firstName);
    return CannedReply::json(jsonText(repositories));
}

// The repository list loads each time its tab is switched to, offers Retry with the whole error,
// and says why it is empty or short.
TEST_F(AccountActionsTest, TheRepositoryListReloadsOnItsTabRetriesAndExplainsWhatItShows)
{
    std::atomic<int> mode{0}; // 0 fails, 1 one repository, 2 pages without end, 3 sent to a sign-in page
    const QString longError = "The repository service is down for maintenance until the database migration "
                              "that started this morning has finished; please try again later. [end]";
    RecordingServer server([&](const RecordedRequest& request) {
        if (request.path == "/login")
            return CannedReply{200, "<html><body>Sign in</body></html>", "text/html"};
        if (!request.path.endsWith("/user/repos"))
            return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"ann"})" : "[]");
        if (mode == 0)
            return CannedReply::json(jsonText(QJsonObject{{"message", longError}}), 503);
        if (mode == 3)
            return CannedReply{302, "", "text/html", {{"Location", "/login"}}};
        if (mode == 1)
            return CannedReply::json(jsonText(QJsonArray{gitHubRepositoryJson("project")}));
        return fullPage(request, "my repo"); // addresses with a blank, as such a name gives
    });
    const auto repositoryRequests = [&] { return listRequests(server); };
    SharedAccounts accounts;
    accounts.add(RemoteType::GitHubEnterprise, server.url(), "ann", "t");
    KrelWindowController* tab = manager().openNewWindow();
    AccountsWindowController* window = openAccountsWindow(tab);
    ASSERT_TRUE(window);
    AccountDetailsController* details = window->accountDetailsController();
    AccountRepositoriesController* list = details->accountRepositoriesController;
    QSignalSpy loads(list, &AccountRepositoriesController::loaded);
    QTest::mouseClick(details->repositoriesNavButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loads.size() == 1; }, 15000));
    EXPECT_EQ(list->fallbackView->titleLabel()->text(), "Unable to load repositories.");
    EXPECT_TRUE(list->fallbackView->subtitleLabel()->text().contains(longError))
        << list->fallbackView->subtitleLabel()->text().toStdString();
    EXPECT_TRUE(list->fallbackView->subtitleLabel()->wordWrap());
    ASSERT_TRUE(list->fallbackView->button()->isVisible());
    EXPECT_EQ(list->fallbackView->button()->text(), "Retry");

    mode = 3;
    QTest::mouseClick(list->fallbackView->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loads.size() == 2; }, 15000));
    EXPECT_EQ(list->fallbackView->subtitleLabel()->text(),
              server.url("/login").toString() + " answered with a web page, not the data Krel asked for. Check the server address.");

    mode = 1;
    QTest::mouseClick(list->fallbackView->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loads.size() == 3; }, 15000));
    EXPECT_EQ(list->items().size(), 2); // the owner and its repository
    EXPECT_FALSE(list->fallbackView->isVisible());
    QTest::keyClicks(list->filterTextField, "zzz");
    EXPECT_TRUE(list->items().isEmpty());
    EXPECT_TRUE(list->fallbackView->isVisible());
    EXPECT_EQ(list->fallbackView->titleLabel()->text(), "No repositories match “zzz”");
    list->filterTextField->clear();

    // Away and back: loaded again, and cut at its limit with a word.
    mode = 2;
    const auto before = repositoryRequests();
    QTest::mouseClick(details->accountNavButton, Qt::LeftButton);
    QTest::mouseClick(details->repositoriesNavButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return loads.size() == 4; }, 30000));
    EXPECT_EQ(repositoryRequests() - before, AccountRepositoriesController::maxPages);
    ASSERT_TRUE(list->limitNote->isVisible());
    const int received = AccountRepositoriesController::maxPages * 30;
    EXPECT_EQ(list->allRepositories().size(), received);
    EXPECT_TRUE(list->limitNote->text().startsWith(QStringLiteral("Only the first %1 repositories").arg(received)))
        << list->limitNote->text().toStdString();
    const auto spaced = std::find_if(list->allRepositories().begin(), list->allRepositories().end(),
                                     [](const GitServiceRepository& r) { return r.name == "my repo"; });
    ASSERT_NE(spaced, list->allRepositories().end());
    EXPECT_EQ(AccountRepositoriesController::cloneUrl(*spaced, *AccountManager::shared().accounts().first(),
                                                      AccountManager::shared().accounts()),
              "https://example.com/alice/my%20repo.git"); // git takes no blank in a web address
    window->cancelSheet();
}

// Logging out while the list's first page is on its way: the server hears nothing more from
// Krel with the token the user removed.
TEST_F(AccountActionsTest, LoggingOutStopsTheAccountsRequestsInFlight)
{
    RecordingServer server([](const RecordedRequest& request) {
        if (!request.path.endsWith("/user/repos"))
            return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"ann"})" : "[]");
        CannedReply reply = fullPage(request);
        // The first page long enough on its way for the logout to come first.
        if (request.query.queryItemValue("page").toInt() <= 1)
            reply.delayMs = 10000;
        return reply;
    });
    SharedAccounts accounts;
    accounts.add(RemoteType::GitHubEnterprise, server.url(), "ann", "t");
    KrelWindowController* tab = manager().openNewWindow();
    AccountsWindowController* window = openAccountsWindow(tab);
    ASSERT_TRUE(window);
    QTest::mouseClick(window->accountDetailsController()->repositoriesNavButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return listRequests(server) == 1; }, 15000));

    ASSERT_TRUE(logOutOfTheOnlyAccount(window));
    // The list's load has ended, one way or the other.
    ASSERT_TRUE(waitFor([] { return WorkerPool::shared().waitUntilIdle(std::chrono::milliseconds(0)); }, 30000));
    EXPECT_EQ(listRequests(server), 1);
    window->cancelSheet();
}

// Thinking better of adding an account keeps the one shown; rows that would read the same name
// their servers; the clone sheet opened from an account's repository starts on that account.
TEST_F(AccountActionsTest, TheAccountsWindowKeepsItsSelectionAndTellsTwinAccountsApart)
{
    RecordingServer first([](const RecordedRequest& request) {
        return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"alice"})" : "[]");
    });
    RecordingServer second([](const RecordedRequest& request) {
        if (request.path.endsWith("/user/repos"))
            return CannedReply::json(jsonText(QJsonArray{gitHubRepositoryJson("project")}));
        return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"alice"})" : "[]");
    });
    SharedAccounts accounts;
    accounts.add(RemoteType::Gitea, first.url(), "alice", "t1");
    const AccountPtr other = accounts.add(RemoteType::Gitea, second.url(), "alice", "t2");
    accounts.add(RemoteType::Gitea, second.url(), "bob", "t3");
    KrelWindowController* tab = manager().openNewWindow();
    AccountsWindowController* window = openAccountsWindow(tab);
    ASSERT_TRUE(window);
    QTableWidget* table = window->tableView();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), first.url().toString());
    EXPECT_EQ(table->item(1, 0)->text(), second.url().toString());
    EXPECT_EQ(table->item(2, 0)->text(), "Gitea");

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 1)).center());
    ASSERT_EQ(window->accountDetailsController()->account, other);
    QTest::mouseClick(window->addButton(), Qt::LeftButton);
    QPointer<AddServiceWindowController> add;
    ASSERT_TRUE(waitFor([&] { return (add = window->findChild<AddServiceWindowController*>()) && add->isVisible(); }));
    QTest::keyClick(add->focusWidget() ? add->focusWidget() : add.data(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !add || !add->isVisible(); }));
    EXPECT_EQ(window->accountDetailsController()->account, other);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_TRUE(window->removeButton()->isEnabled());

    AccountDetailsController* details = window->accountDetailsController();
    QTest::mouseClick(details->repositoriesNavButton, Qt::LeftButton);
    AccountRepositoriesController* list = details->accountRepositoriesController;
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }, 15000));
    const QRect button = RepositoryRowDelegate::cloneButtonRect(list->tableView->visualRect(list->tableView->model()->index(1, 0)));
    QTest::mouseClick(list->tableView->viewport(), Qt::LeftButton, {}, button.center());
    CloneController* clone = nullptr;
    ASSERT_TRUE(waitFor([&] { return (clone = window->findChild<CloneController*>()) && clone->isVisible(); }));
    EXPECT_EQ(clone->selectedAccount(), other);
    EXPECT_EQ(clone->accountsPopUpButton->currentText(), second.url().toString() + " (alice)");
    EXPECT_EQ(clone->accountsPopUpButton->currentIndex(), 3); // "-", separator, then the accounts in order
    clone->cancelSheet();
    window->cancelSheet();
}

// Signing in to a Gitea server from the accounts window: the address field says why Sign In
// stays off, and the new account's notifications are fetched as soon as it is added.
TEST_F(AccountActionsTest, ANewAccountSaysWhatIsWrongWithItsAddressAndFetchesItsNotificationsAtOnce)
{
    RecordingServer server([](const RecordedRequest& request) {
        if (request.path == "/api/v1/user")
            return CannedReply::json(R"({"login":"alice","avatar_url":""})");
        return CannedReply::json("[]");
    });
    SharedAccounts accounts; // logs the new account out at the end
    KrelWindowController* tab = manager().openNewWindow();
    giveWindowCommands();
    applicationMenuItem(tab, "Accounts…")->trigger();
    AddServiceWindowController* add = nullptr;
    ASSERT_TRUE(waitFor([&] { return (add = tab->findChild<AddServiceWindowController*>()) && add->isVisible(); }));
    GiteaLoginController* login = chooseGitea(add, tab);
    ASSERT_TRUE(login);

    const QString address = server.url().toString();
    struct Case {
        QString typed;
        const char* says;
    };
    for (const Case& c : {Case{" " + address, "Remove the spaces"}, Case{address.mid(7), "Begin the address with https://"},
                          Case{"http://u:pw@" + address.mid(7), "Leave the user name and password out"}}) {
        login->serverUrlTextField->setFocus();
        login->serverUrlTextField->selectAll();
        QTest::keyClicks(login->serverUrlTextField, c.typed);
        EXPECT_FALSE(login->submitButton->isEnabled()) << c.typed.toStdString();
        EXPECT_TRUE(login->statusLabel->isVisible() && login->statusLabel->text().contains(c.says))
            << c.typed.toStdString() << ": " << login->statusLabel->text().toStdString();
    }
    login->serverUrlTextField->selectAll();
    QTest::keyClicks(login->serverUrlTextField, address);
    EXPECT_FALSE(login->statusLabel->isVisible());
    QTest::keyClicks(login->accessTokenTextField, "tok");
    QTest::keyClick(login->accessTokenTextField, Qt::Key_Return);
    AccountsWindowController* window = tab->findChild<AccountsWindowController*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] { return window->accounts().size() == 1; }, 15000));
    EXPECT_EQ(window->accounts().front()->username(), "alice");
    EXPECT_TRUE(waitFor([&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const RecordedRequest& request) { return request.path == "/api/v1/notifications"; });
    }, 15000));
    window->cancelSheet();
}

// File › Clone… starts on an account, not on "-", when there are accounts.
TEST_F(AccountActionsTest, FileCloneStartsOnAnAccountWhenThereAreAny)
{
    RecordingServer server([](const RecordedRequest& request) {
        return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"alice"})" : "[]");
    });
    SharedAccounts accounts;
    const AccountPtr first = accounts.add(RemoteType::Gitea, server.url(), "alice", "t1");
    accounts.add(RemoteType::GitHubEnterprise, server.url(), "bob", "t2");
    KrelWindowController* tab = manager().openNewWindow();
    QMenu* file = tab->mainWindow()->menuBar()->actions().at(1)->menu();
    QAction* clone = nullptr;
    for (QAction* item : file->actions())
        if (item->text() == "Clone…")
            clone = item;
    ASSERT_TRUE(clone);
    clone->trigger();
    CloneController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = tab->findChild<CloneController*>()) && sheet->isVisible(); }));
    EXPECT_EQ(sheet->selectedAccount(), first);
    EXPECT_EQ(sheet->accountsPopUpButton->currentText(), "Gitea (alice)");
    EXPECT_TRUE(sheet->accountRepositoriesController->isVisible());
    sheet->cancelSheet();
}

// On a desktop without a tray (as here) the notifications' list opens from the application menu
// and from the accounts window, while an account is polled; with none, neither offers it.
TEST_F(AccountActionsTest, WithoutATrayTheNotificationsListOpensFromTheMenuAndTheAccountsWindow)
{
    RecordingServer server([](const RecordedRequest& request) {
        return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"alice"})" : "[]");
    });
    RemoteServiceNotificationManager& notifications = RemoteServiceNotificationManager::shared();
    KrelWindowController* tab = manager().openNewWindow();
    QMenu* menu = tab->mainWindow()->menuBar()->actions().front()->menu();
    QAction* item = applicationMenuItem(tab, "Notifications…");
    ASSERT_TRUE(item);
    const auto itemShown = [&] {
        menu->popup(tab->mainWindow()->geometry().center());
        const bool shown = item->isVisible();
        menu->hide();
        return shown;
    };
    notifications.refresh(); // no account is polled
    EXPECT_FALSE(itemShown());
    {
        SharedAccounts accounts;
        accounts.add(RemoteType::Gitea, server.url(), "alice", "t1", true);
        notifications.refresh();
        ASSERT_TRUE(waitFor([&] { return notifications.isActive() && !notifications.isUpdating(); }));
        ASSERT_TRUE(itemShown());
        item->trigger();
        ASSERT_TRUE(waitFor([&] { return notifications.notificationPopover() && notifications.notificationPopover()->isVisible(); }));
        notifications.closeNotificationsPopover();
        ASSERT_TRUE(waitFor([&] { return !notifications.notificationPopover(); }));

        AccountsWindowController* window = openAccountsWindow(tab);
        ASSERT_TRUE(window);
        QPushButton* button = window->notificationsButton();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return notifications.notificationPopover() && notifications.notificationPopover()->isVisible(); }));
        notifications.closeNotificationsPopover();
        window->cancelSheet();
    }
    notifications.refresh();
    EXPECT_FALSE(notifications.isActive());
    EXPECT_FALSE(itemShown());
}

// A remote of an account's server bears the service's image; logging the account out in the
// accounts window of any tab takes it off every tab as the window closes, without F5.
TEST_F(AccountActionsTest, LoggingOutTakesTheServicesImageOffItsRemotesAtOnce)
{
    RecordingServer server([](const RecordedRequest& request) {
        return CannedReply::json(request.path.endsWith("/user") ? R"({"login":"alice"})" : "[]");
    });
    installAccountsOnce(); // remotes match the shared accounts
    SharedAccounts accounts;
    accounts.add(RemoteType::Gitea, server.url(), "alice", "t1");
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", server.url("/alice/project.git").toString().toStdString()});
    KrelWindowController* tab = open(repo.path());
    SidebarController* sidebar = loadedSidebar(tab);
    ASSERT_TRUE(sidebar);
    const auto originAccount = [&] { return sidebar->repositoryData()->remotes.front()->account(); };
    ASSERT_TRUE(originAccount());
    const auto originImage = [&] {
        for (const SidebarItem* group : sidebar->items())
            if (const auto* folder = dynamic_cast<const FolderSidebarItem*>(group))
                for (const SidebarItemPtr& child : folder->children)
                    if (child->title == "origin")
                        return child->image.pixmap(16, 16).toImage();
        return QImage();
    };
    const QImage gitea = originImage();
    ASSERT_FALSE(gitea.isNull());

    // Logged out from another tab.
    TestRepo other;
    other.commitFile("b.txt", "b\n", "first");
    KrelWindowController* otherTab = open(other.path());
    ASSERT_TRUE(loadedSidebar(otherTab));
    ASSERT_NE(otherTab, tab);
    AccountsWindowController* window = openAccountsWindow(otherTab);
    ASSERT_TRUE(window);
    QSignalSpy loggedOut(window, &AccountsWindowController::loggedOut);
    window->removeAccount();
    QMessageBox* alert = window->findChild<QMessageBox*>("logOutAlert");
    ASSERT_TRUE(alert);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Log out")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(loggedOut.wait(10000));
    QTest::mouseClick(window->submitButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !originAccount() && !originImage().isNull() && originImage() != gitea; }));
}

// A damaged accounts file met in the accounts window.
class DamagedAccountsFileTest : public WindowTest {};

const QByteArray damaged = "[{\"serviceType\": broken";

// Where the user looks for the accounts the damage is named, and the file is kept aside.
TEST_F(DamagedAccountsFileTest, TheAccountsWindowNamesTheDamageAndTheFileIsKeptAside)
{
    // A list of its own: suites running beside this one share the run's.
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("accounts.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    AccountManager accounts(path);
    RemoteServiceNotificationManager notifications(accounts);
    KrelWindowController* tab = manager().openNewWindow();
    auto* window = new AccountsWindowController(accounts, notifications);
    window->showSheet(tab);
    ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
    const QString text = window->statusLabel->text();
    EXPECT_TRUE(window->statusLabel->isVisible());
    EXPECT_TRUE(text.contains("is damaged")) << text.toStdString();
    // The user reads it first: no add sheet comes over it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->findChild<AddServiceWindowController*>());
    const QStringList aside = QFileInfo(path).dir().entryList({"accounts.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(text.contains(aside.front())) << text.toStdString();
    QFile kept(QFileInfo(path).dir().filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    // Once the account is added again the damage is history, and so is its message.
    RecordingServer server([](const RecordedRequest& request) {
        return CannedReply::json(request.path == "/api/v1/user" ? R"({"login":"alice","avatar_url":""})" : "[]");
    });
    QTest::mouseClick(window->addButton(), Qt::LeftButton);
    AddServiceWindowController* add = nullptr;
    ASSERT_TRUE(waitFor([&] { return (add = window->findChild<AddServiceWindowController*>()) && add->isVisible(); }));
    GiteaLoginController* login = chooseGitea(add, tab);
    ASSERT_TRUE(login);
    login->serverUrlTextField->setFocus();
    QTest::keyClicks(login->serverUrlTextField, server.url().toString());
    QTest::keyClicks(login->accessTokenTextField, "tok");
    QTest::keyClick(login->accessTokenTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return window->accounts().size() == 1; }, 15000));
    EXPECT_FALSE(window->statusLabel->isVisible()) << window->statusLabel->text().toStdString();
    EXPECT_TRUE(AccountManager(path).loadError().isEmpty());
    accounts.logOut(*window->accounts().front());
    window->cancelSheet();
}

} // namespace
} // namespace krel::test
