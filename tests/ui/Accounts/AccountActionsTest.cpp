#include "Accounts/AccountsWindowController.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "AccountsTestSupport.h"
#include "Window/WindowActions.h"
#include "ui/window/WindowTestSupport.h"

#include <QAction>
#include <QPushButton>

namespace krel::test {
namespace {

class AccountActionsTest : public WindowTest {};

TEST_F(AccountActionsTest, TheMenuActionsOpenTheAccountsAndSshKeysSheetsOnTheTab)
{
    installAccountsOnce();
    KrelWindowController* tab = manager().openNewWindow();
    tab->mainWindow()->actions()->action("showAccountsSheet")->trigger();
    auto* accounts = tab->findChild<AccountsWindowController*>();
    ASSERT_TRUE(waitFor([&] { return (accounts = tab->findChild<AccountsWindowController*>()) && accounts->isVisible(); }));
    accounts->submitButton->click();
    tab->mainWindow()->actions()->action("showConfigureSshKeysSheet")->trigger();
    ConfigureSshKeysController* keys = nullptr;
    EXPECT_TRUE(waitFor([&] { return (keys = tab->findChild<ConfigureSshKeysController*>()) && keys->isVisible(); }));
}

} // namespace
} // namespace krel::test
