/*
 * Drives the account sheets through simulated clicks and reads the results from their widgets. The
 * first two tests open the add sheet over a host widget, click and then double-click the centre of
 * a tile, and look for the login sheet among the add sheet's children. The last test goes through
 * the accounts window, first with no account and then with one put straight into the manager, and
 * follows the sheets by the sheetShown signal. Logins are cancelled throughout, so no test
 * completes one.
 */
#include "Accounts/List/AccountManager.h"
#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/AccountDetailsController.h"
#include "Accounts/Login/GitHubEnterpriseLoginController.h"
#include "Accounts/Login/GitLabLoginController.h"
#include "Accounts/Login/LoginSheet.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "platform/Consts.h"
#include "support/LogCapture.h"
#include "ui/Window/WindowTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace krel::test {
namespace {

// The search is recursive and skips hidden sheets, so one that was cancelled but not yet deleted
// is not returned. Null means that no login sheet is up.
LoginSheet* shownLoginSheet(QWidget* over)
{
    for (LoginSheet* sheet : over->findChildren<LoginSheet*>())
        if (sheet->isVisible())
            return sheet;
    return nullptr;
}

class AddAccountTest : public ::testing::Test {
protected:
    // Declared before accounts_ so that the application exists when the manager is constructed.
    QApplication& app_ = windowTestApplication();
    AccountManager accounts_{std::nullopt};
};

TEST_F(AddAccountTest, SevenTilesInOrderAndADoubleClickOpensTheKindsLoginSheet)
{
    QWidget host;
    host.show();
    auto* sheet = new AddServiceWindowController(accounts_);
    QPointer<AddServiceWindowController> alive(sheet);
    sheet->showSheet(&host);
    QStringList titles;
    for (int row = 0; row < sheet->collectionView->model()->rowCount(); ++row)
        titles << sheet->collectionView->model()->index(row, 0).data().toString();
    EXPECT_EQ(titles, (QStringList{"Bitbucket", "Bitbucket Server", "Gitea", "GitHub", "GitHub Enterprise Server",
                                   "GitLab", "GitLab Server"}));
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_EQ(sheet->submitButton->text(), "Log in");

    // Row 5 is the sixth of the titles checked above, GitLab.
    const QModelIndex gitLab = sheet->collectionView->model()->index(5, 0);
    QListView* view = sheet->collectionView;
    // visualRect() is in viewport coordinates, so the clicks go to viewport() and not to the view.
    const QPoint centre = view->visualRect(gitLab).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    auto* login = qobject_cast<GitLabLoginController*>(shownLoginSheet(sheet));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->serverUrlTextField->text(), Consts::gitLab().toString());
    EXPECT_EQ(login->messageLabel->text(), "GitLab");

    // A cancelled login leaves the tile chosen and this sheet open, without an account.
    login->cancelButton->click();
    ASSERT_TRUE(waitFor([&] { return !shownLoginSheet(sheet); }));
    // The QPointer turns null if the sheet was deleted, which ends the test here before the sheet
    // is used again.
    ASSERT_TRUE(alive);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->outAccount);
    // value(0) yields an invalid index for an empty selection, so a lost choice fails the
    // comparison without an out-of-range access.
    EXPECT_EQ(view->selectionModel()->selectedIndexes().value(0), gitLab);
    sheet->cancelButton->click();
}

TEST_F(AddAccountTest, EveryTileOpensALoginSheet)
{
    QWidget host;
    host.show();
    auto* sheet = new AddServiceWindowController(accounts_);
    sheet->showSheet(&host);
    // Started once the sheet is up, so only what is logged while tiles are being opened counts.
    LogCapture log(LogLevel::Warning);
    QListView* view = sheet->collectionView;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex tile = view->model()->index(row, 0);
        SCOPED_TRACE(tile.data().toString().toStdString());
        const QPoint centre = view->visualRect(tile).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        LoginSheet* login = shownLoginSheet(sheet);
        ASSERT_TRUE(login);
        login->cancelButton->click();
        // Without this wait the next round could find the previous tile's sheet and pass for the
        // wrong tile.
        ASSERT_TRUE(waitFor([&] { return !shownLoginSheet(sheet); }));
    }
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    sheet->cancelButton->click();
}

TEST_F(AddAccountTest, TheAccountsWindowOpensTheAddSheetWhenEmptyAndALoginSheetToRenew)
{
    RemoteServiceNotificationManager notifications(accounts_);
    QWidget host;
    host.show();
    auto* window = new AccountsWindowController(accounts_, notifications);
    QPointer<AccountsWindowController> alive(window);
    // Sheets in the order they were shown; an entry turns null once its sheet is deleted.
    std::vector<QPointer<KrelSheetController>> shown;
    QObject::connect(window, &AccountsWindowController::sheetShown, [&](KrelSheetController* s) { shown.emplace_back(s); });
    window->showSheet(&host);
    // With no account the add sheet opens by itself; cancelling it closes the accounts window.
    ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
    ASSERT_TRUE(qobject_cast<AddServiceWindowController*>(shown.front().data()));
    shown.front()->cancelButton->click();
    // Closing may delete the window or just hide it, and either counts.
    ASSERT_TRUE(waitFor([&] { return !alive || !alive->isVisible(); }));

    // Nothing listens there: the details' own requests fail at once.
    const QUrl server("http://127.0.0.1:1");
    accounts_.addOrReplace(Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                           server, std::nullopt, "ann", std::nullopt));
    auto* second = new AccountsWindowController(accounts_, notifications);
    // Appends to the same list, so back() is the newest sheet while front() still belongs to the
    // first window.
    QObject::connect(second, &AccountsWindowController::sheetShown, [&](KrelSheetController* s) { shown.emplace_back(s); });
    second->showSheet(&host);
    second->accountDetailsController()->updateTokenButton->click();
    // Read without waiting, so the click has to announce the sheet before it returns.
    auto* renewal = qobject_cast<GitHubEnterpriseLoginController*>(shown.back().data());
    ASSERT_TRUE(renewal);
    EXPECT_EQ(renewal->serverUrlTextField->text(), server.toString());
    EXPECT_EQ(renewal->account(), accounts_.accounts().front());
    renewal->cancelButton->click();
    second->submitButton->click();
}

} // namespace
} // namespace krel::test
