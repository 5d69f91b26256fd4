#include "Accounts/AccountsWindowController.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "AccountsTestSupport.h"
#include "Window/MainWindow.h"
#include "ui/Window/WindowTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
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
    installAccountsOnce();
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

} // namespace
} // namespace krel::test
