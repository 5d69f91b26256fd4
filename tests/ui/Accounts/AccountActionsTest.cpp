#include "Accounts/AccountDetailsController.h"
#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "Accounts/Repositories/RepositoryRowDelegate.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "AccountsTestSupport.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Window/MainWindow.h"
#include "WindowCommands/WindowCommands.h"
#include "support/GitServers.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/Window/WindowTestSupport.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace krel::test {
namespace {

class AccountActionsTest : public WindowTest {};

// The item titled `title` of the menu bar's first menu, the application's.
QAction* applicationMenuItem(KrelWindowController* tab, const QString& title)
{
    QMenu* menu = tab->mainWindow()->menuBar()->actions().front()->menu();
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

TEST_F(AccountActionsTest, TheMenuItemsOpenTheAccountsAndSshKeysSheetsOnTheTab)
{
    installWindowCommands();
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
    installWindowCommands();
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
    QTest::mouseClick(window->removeButton(), Qt::LeftButton);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = window->findChild<QMessageBox*>("logOutAlert")) && alert->isVisible(); }));
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Log out")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return window->accounts().isEmpty(); }));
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
    installWindowCommands();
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
    QTest::keyClick(clone->repositoryPathTextField, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return tab->gitModule() && tab->gitModule()->path() == folder; }, 60000));
    EXPECT_EQ(TestRepo::at(target.file("project")).revParse("HEAD"), served.seed.revParse("HEAD"));
    window->cancelSheet();
}

} // namespace
} // namespace krel::test
