/*
 * Drives the accounts window with clicks, keys and accessible actions, and checks what it shows,
 * what it saves and which tokens it removes. The fixture joins a recording HTTP server, an account
 * manager on a temporary file and a notification manager; windows are built on the two managers,
 * and the server decides by token what profile an account gets. Answers arrive through the event
 * loop, so tests wait for the status label, a request or a dialog before they check. Saved state
 * is read through a second manager or from the keyring.
 */
#include "Accounts/AccountDetailsController.h"
#include "Accounts/List/AccountManager.h"
#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "Accounts/Notifications/NotificationListView.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "support/SecretTool.h"
#include "ui/AccessibleActions.h"
#include "ui/AccessibleNames.h"
#include "ui/DrawnPixels.h"
#include "ui/ShownText.h"
#include "ui/Hosting/PictureReplies.h"
#include "ui/Hosting/RecordingServer.h"
#include "Jobs/WorkerPool.h"
#include "Widgets/Images/UrlImageView.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "Widgets/Views/FallbackView.h"
#include "ui/Window/WindowTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>
#include <QListView>
#include <QToolTip>

namespace krel::test {
namespace {

// A GitHub Enterprise server that knows one user per token and lists no notifications.
CannedReply profileReply(const RecordedRequest& request)
{
    // Comes before the token check, so the inbox answers even for a token that the profile request
    // below refuses.
    if (request.path.endsWith("/notifications"))
        return CannedReply::json("[]");
    // A missing header becomes an empty value, which matches no token and ends in the 401.
    const QByteArray authorization = request.header("Authorization").value_or(QByteArray());
    if (authorization == "Bearer good")
        return CannedReply::json(R"({"login":"ann","name":"Ann Example","avatar_url":"https://x.example.com/a.png",
                                     "html_url":"https://ghe.example.com/ann"})");
    if (authorization == "Bearer slow") {
        CannedReply reply = CannedReply::json(R"({"login":"slow","avatar_url":"https://x.example.com/s.png"})");
        reply.delayMs = 700;
        return reply;
    }
    // Tokens that are not named above land here too, such as "gl" for Bob.
    return CannedReply::json(R"({"message":"Bad credentials"})", 401);
}

class AccountsWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The tokens are in the keyring, outside the temporary directory, and would outlive the
        // test if the accounts were not logged out.
        for (const AccountPtr& account : accounts_.accounts())
            accounts_.logOut(*account);
    }
    QString path() const { return QDir(QString::fromStdString(dir_.path())).filePath(QStringLiteral("accounts.json")); }
    AccountPtr add(RemoteType type, const QString& user, const QString& token,
                   const std::optional<QUrl>& avatar = std::nullopt)
    {
        // The token goes under the same server and user that the account names, before the account
        // is listed. Saving the list at the end lets a test read it with a second manager.
        PrivateAccessTokenAuthentication(server_.url(), user, Secret(token)).save();
        AccountPtr account = Account::create(type, RestServiceAuthenticationType::accessToken, server_.url(),
                                             std::nullopt, user, avatar);
        accounts_.addOrReplace(account);
        accounts_.save();
        return account;
    }
    std::unique_ptr<AccountsWindowController> window()
    {
        // The window works on the fixture's managers, so it must be gone before they are, as a
        // local of the test body is.
        return std::make_unique<AccountsWindowController>(accounts_, notifications_);
    }
    static bool waitForStatus(AccountsWindowController& window)
    {
        // Returns at once when the label shows anything else, so it is of use only after the
        // update has begun. An error ends the wait just as success does.
        return waitFor([&] { return window.accountDetailsController()->statusLabel->text() != "Updating..."; });
    }
    // Clicks the row's user name and waits for the profile's answer.
    static bool choose(AccountsWindowController& window, int row)
    {
        QTableWidget* table = window.tableView();
        // The click goes to the viewport, as the item's rectangle is in its coordinates and not in
        // the table's.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 1)).center());
        return waitForStatus(window);
    }
    // Ann's and Bob's accounts in the window shown with the keys; null when it did not get them.
    std::unique_ptr<AccountsWindowController> activeWindowOfAnnAndBob()
    {
        // Rows follow the order of adding: Ann is row 0 and Bob row 1, which the tests that use
        // this window rely on.
        add(RemoteType::GitHubEnterprise, "ann", "good");
        add(RemoteType::GitLabServer, "bob", "gl");
        auto accounts = window();
        accounts->show();
        accounts->activateWindow();
        return QTest::qWaitForWindowActive(accounts.get()) ? std::move(accounts) : nullptr;
    }
    // Ann's token is good, Eve's is turned down; the window shows Ann's answer.
    std::unique_ptr<AccountsWindowController> shownWindowOfAnnAndEve()
    {
        add(RemoteType::GitHubEnterprise, "ann", "good");
        add(RemoteType::GitHubEnterprise, "eve", "bad");
        auto accounts = window();
        accounts->show();
        // An ASSERT needs a function that returns void, so a failed wait is reported here and the
        // window is returned all the same.
        EXPECT_TRUE(waitForStatus(*accounts));
        return accounts;
    }

    // The order of these members matters: the application comes before what may need it, path()
    // needs dir_ when accounts_ is built, and the notification manager takes accounts_ and so must
    // be destroyed before it.
    QApplication& app_ = windowTestApplication();
    TempDir dir_;
    RecordingServer server_{&profileReply};
    AccountManager accounts_{path()};
    RemoteServiceNotificationManager notifications_{accounts_};
};

TEST_F(AccountsWindowTest, RowsNameTheServiceAndTheDetailsShowTheProfileOrTheError)
{
    add(RemoteType::GitHubEnterprise, "ann", "good");
    add(RemoteType::GitHubEnterprise, "eve", "bad");
    auto accounts = window();
    QTableWidget* table = accounts->tableView();
    ASSERT_EQ(table->rowCount(), 2);
    // An Enterprise account is titled by its server URL, while Gitea below goes by its service
    // name even with a server of its own.
    EXPECT_EQ(table->item(0, 0)->text(), server_.url().toString());
    EXPECT_EQ(table->item(1, 1)->text(), "eve");
    EXPECT_EQ(AccountsWindowController::title(*Account::create(RemoteType::Gitea, RestServiceAuthenticationType::oAuth,
                                                                QUrl("https://tea.example.com"), {}, "x", {})),
              "Gitea");

    AccountDetailsController* details = accounts->accountDetailsController();
    // No row was chosen: the window starts on the first account and asks for its profile.
    ASSERT_TRUE(waitForStatus(*accounts));
    EXPECT_EQ(details->statusLabel->text(), "Online");
    EXPECT_EQ(details->headerUsernameLabel->text(), "Ann Example");
    EXPECT_EQ(details->headerProfileUrlLabel->text(), "https://ghe.example.com/ann");
    EXPECT_FALSE(details->headerProfileUrlLabel->isHidden());
    EXPECT_FALSE(details->enableNotificationsCheckBox->isHidden());

    table->selectRow(1);
    ASSERT_TRUE(waitForStatus(*accounts));
    EXPECT_EQ(details->statusLabel->text(), "GitHub error: Bad credentials");
    // No profile came, so the login shown is the account's own user name.
    EXPECT_EQ(details->headerLoginLabel->text(), "eve");
    EXPECT_TRUE(details->headerProfileUrlLabel->isHidden());
}

TEST_F(AccountsWindowTest, AnAnswerForAnAccountNoLongerShownIsDropped)
{
    add(RemoteType::GitHubEnterprise, "slow", "slow");
    add(RemoteType::GitHubEnterprise, "ann", "good");
    auto accounts = window(); // shows the slow one first
    // Ann is chosen while the slow profile, delayed by 700 ms, is still to come.
    accounts->tableView()->selectRow(1);
    ASSERT_TRUE(waitForStatus(*accounts));
    // The check means something only once the slow request has ended and its answer has been
    // delivered; before that Ann would be shown in any case.
    krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(accounts->accountDetailsController()->headerLoginLabel->text(), "ann");
    EXPECT_EQ(accounts->accountDetailsController()->statusLabel->text(), "Online");
}

TEST_F(AccountsWindowTest, LoggingOutDropsTheEntryAndItsTokenAndSelectsTheRowAbove)
{
    add(RemoteType::GitHubEnterprise, "ann", "good");
    add(RemoteType::GitLabServer, "bob", "gl");
    auto accounts = window();
    accounts->tableView()->selectRow(1);
    // Bob's GitLab account gets no notification switch, in contrast to the Enterprise account in
    // the first test.
    EXPECT_TRUE(accounts->accountDetailsController()->enableNotificationsCheckBox->isHidden());
    accounts->removeAccount();
    // removeAccount() returns with the alert open instead of waiting for the answer, so it can be
    // looked up here.
    auto* alert = accounts->findChild<QMessageBox*>("logOutAlert");
    ASSERT_TRUE(alert);
    // The user and the service, each once.
    EXPECT_EQ(alert->text(), "Log out of the account “bob” on " + server_.url().toString() + "?");
    EXPECT_EQ(alert->informativeText(), "Its token is removed from the keyring.");
    // The token would be gone from the keyring: Return answers Cancel.
    QSignalSpy answered(alert, &QMessageBox::buttonClicked);
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0][0].value<QAbstractButton*>()->text(), "Cancel");
    // The second removeAccount() makes an alert with the same object name. The first must be
    // deleted before, or the lookup could find it again.
    QPointer<QMessageBox> gone(alert);
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    accounts->removeAccount();
    alert = accounts->findChild<QMessageBox*>("logOutAlert");
    ASSERT_TRUE(alert);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Log out")
            button->click();
    ASSERT_TRUE(waitFor([&] { return accounts->accounts().size() == 1; }));
    EXPECT_EQ(accounts->tableView()->currentRow(), 0);
    // Read from the file by a new manager, to show that the removal was saved.
    EXPECT_EQ(AccountManager(path()).accounts().size(), 1);
    // The keyring entry is named by the server URL, the user and the kind of token. Bob's must be
    // gone and Ann's still there, though both are on the same server.
    EXPECT_TRUE(secretToolLookup("krel:" + server_.url().toString() + ".bob.accesstoken", "bob").isEmpty());
    EXPECT_FALSE(secretToolLookup("krel:" + server_.url().toString() + ".ann.accesstoken", "ann").isEmpty());
}

// Tab leaves the list for the next control, forward and back, instead of going round its cells.
TEST_F(AccountsWindowTest, TabLeavesTheListOfAccounts)
{
    auto accounts = activeWindowOfAnnAndBob();
    ASSERT_TRUE(accounts);
    QTableWidget* table = accounts->tableView();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // Each round clicks again, since the key of the round before took the focus away.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
        ASSERT_EQ(QApplication::focusWidget(), table);
        QTest::keyClick(table, key);
        EXPECT_NE(QApplication::focusWidget(), table) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        EXPECT_EQ(table->currentRow(), 1);
    }
}

// The Delete key on the chosen account asks as the "−" button does, Return keeping the token.
TEST_F(AccountsWindowTest, DeleteKeyOnTheListAsksToLogOutOfTheChosenAccount)
{
    auto accounts = activeWindowOfAnnAndBob();
    ASSERT_TRUE(accounts);
    QTableWidget* table = accounts->tableView();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 1)).center());
    ASSERT_EQ(QApplication::focusWidget(), table);
    const QString bobsToken = "krel:" + server_.url().toString() + ".bob.accesstoken";
    // Both rounds end with Return, which cancels, so the two accounts and Bob's token are still
    // there for the log out at the end.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QTest::keyClick(table, key);
        // The alert may be deleted once answered, so the wait below needs a pointer that turns
        // null.
        QPointer<QMessageBox> alert;
        ASSERT_TRUE(waitFor([&] { return (alert = accounts->findChild<QMessageBox*>("logOutAlert")) && alert->isVisible(); }));
        EXPECT_EQ(alert->text(), "Log out of the account “bob” on " + server_.url().toString() + "?");
        QTest::keyClick(alert, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return alert.isNull() || !alert->isVisible(); }));
        EXPECT_EQ(accounts->accounts().size(), 2);
        EXPECT_FALSE(secretToolLookup(bobsToken, "bob").isEmpty());
        // The keys are back on the list once the alert is gone.
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    }
    QTest::keyClick(table, Qt::Key_Delete);
    QMessageBox* alert = nullptr;
    // isVisible() passes over an answered alert that is hidden but not yet deleted and still found
    // by name.
    ASSERT_TRUE(waitFor([&] { return (alert = accounts->findChild<QMessageBox*>("logOutAlert")) && alert->isVisible(); }));
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Log out")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return accounts->accounts().size() == 1; }));
    EXPECT_TRUE(secretToolLookup(bobsToken, "bob").isEmpty());
    EXPECT_EQ(AccountManager(path()).accounts().size(), 1);
}

TEST_F(AccountsWindowTest, LoggingOutOfThePolledAccountClosesItsNotificationsAtOnce)
{
    // Switched on through the pointer that add() returned; the refresh below takes this account
    // up, which isActive() confirms.
    add(RemoteType::GitHubEnterprise, "ann", "good")->setEnableNotifications(true);
    notifications_.refresh();
    ASSERT_TRUE(waitFor([&] { return !notifications_.isUpdating(); }));
    ASSERT_TRUE(notifications_.isActive());
    notifications_.showNotificationsPopover();
    // The list may be hidden or deleted when the account goes; the pointer turns null in the
    // second case, and the last check accepts both.
    QPointer<NotificationListView> list = notifications_.notificationPopover();
    ASSERT_TRUE(list && list->isVisible());

    auto accounts = window();
    accounts->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(accounts.get()));
    accounts->tableView()->selectRow(0);
    QTest::mouseClick(accounts->removeButton(), Qt::LeftButton);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = accounts->findChild<QMessageBox*>("logOutAlert")) && alert->isVisible(); }));
    QSignalSpy loggedOut(accounts.get(), &AccountsWindowController::loggedOut);
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Log out")
            QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(loggedOut.wait(10000));
    EXPECT_FALSE(notifications_.isActive());
    EXPECT_TRUE(!list || !list->isVisible()) << "the list of the gone account still shows";
}

// The profile answers but the inbox poll is refused with a 401: the account is no longer shown
// online, and once the inbox answers again it is.
TEST_F(AccountsWindowTest, AnInboxPollRefusedWithA401TakesTheAccountOffline)
{
    // Read by the server's handler and changed by the test between polls, hence atomic.
    std::atomic<bool> refused{true};
    RecordingServer server([&](const RecordedRequest& request) {
        if (request.path.endsWith("/notifications"))
            return refused ? CannedReply::json(R"({"message":"Bad credentials"})", 401) : CannedReply::json("[]");
        return CannedReply::json(R"({"login":"ann"})");
    });
    PrivateAccessTokenAuthentication(server.url(), "ann", Secret(QStringLiteral("t"))).save();
    // The last argument turns notifications on, so that refresh() has an inbox to poll.
    accounts_.addOrReplace(Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                           server.url(), std::nullopt, "ann", std::nullopt, true));
    auto accounts = window();
    accounts->show();
    ASSERT_TRUE(waitForStatus(*accounts));
    QLabel* status = accounts->accountDetailsController()->statusLabel;
    EXPECT_EQ(status->text(), "Online");
    for (const bool refusing : {true, false}) {
        SCOPED_TRACE(refusing ? "refused" : "answered");
        refused = refusing;
        notifications_.refresh();
        ASSERT_TRUE(waitFor([&] { return !notifications_.isUpdating(); }));
        // One comparison serves both rounds: refused must not read Online, answered must.
        EXPECT_EQ(status->text() == "Online", !refusing) << status->text().toStdString();
    }
}

TEST_F(AccountsWindowTest, WithoutAccountsTheDetailsGiveWayToThePlaceholder)
{
    auto empty = window();
    EXPECT_FALSE(empty->fallbackView()->isHidden());
    EXPECT_TRUE(empty->addButton()->isEnabled());
    EXPECT_FALSE(empty->removeButton()->isEnabled());
}

// A screen reader presses "+" under the Add Account sheet, which a click cannot reach: the one sheet
// stays the only one, and Cancel closes it. With no account the sheet opens by itself.
TEST_F(AccountsWindowTest, PressingAddUnderTheAddSheetOpensNoSecond)
{
    // The round with an account comes first and logs it out at the end, so the second round starts
    // with an empty list.
    for (const bool withAccount : {true, false}) {
        SCOPED_TRACE(withAccount ? "with an account" : "without accounts");
        if (withAccount)
            add(RemoteType::GitHubEnterprise, "ann", "good");
        auto accounts = window();
        accounts->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(accounts.get()));
        const auto shownSheets = [&] {
            QList<AddServiceWindowController*> shown;
            // A closed sheet may still be a child of the window for a while, so the visible ones
            // are counted.
            for (auto* sheet : accounts->findChildren<AddServiceWindowController*>())
                if (sheet->isVisible())
                    shown << sheet;
            return shown;
        };
        if (withAccount) {
            ASSERT_TRUE(doAccessibleAction(accounts->addButton()));
        }
        // An accessible press holds the button down for a moment. The next press must wait until
        // it is up, or it would not count as one of its own.
        ASSERT_TRUE(waitFor([&] { return shownSheets().size() == 1 && !accounts->addButton()->isDown(); }));
        ASSERT_TRUE(doAccessibleAction(accounts->addButton()));
        // The press lands a moment later, when the button comes up.
        ASSERT_TRUE(waitFor([&] { return !accounts->addButton()->isDown(); }));
        ASSERT_EQ(shownSheets().size(), 1);
        QTest::mouseClick(shownSheets().first()->cancelButton, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return shownSheets().isEmpty(); }));
        for (const AccountPtr& account : accounts_.accounts())
            accounts_.logOut(*account);
    }
}

TEST_F(AccountsWindowTest, TheNotificationSwitchSavesAndPollsOnlyOnAChange)
{
    add(RemoteType::GitHubEnterprise, "ann", "good");
    auto accounts = window();
    QCheckBox* box = accounts->accountDetailsController()->enableNotificationsCheckBox;
    box->click();
    // A new manager reads the file, so the click must have saved before it returned.
    EXPECT_TRUE(AccountManager(path()).accounts().value(0)->enableNotifications());
    // Waits until the inbox has been asked and the poll is over. isUpdating() alone could be false
    // because the poll had not begun.
    ASSERT_TRUE(waitFor([&] {
        for (const RecordedRequest& request : server_.requests())
            if (request.path == "/api/v3/notifications")
                return !notifications_.isUpdating();
        return false;
    }));
    ASSERT_TRUE(doAccessibleAction(box)); // a screen reader's toggle saves as a click does
    EXPECT_FALSE(AccountManager(path()).accounts().value(0)->enableNotifications());
    const QDateTime written = QFileInfo(path()).lastModified();
    // The slot is called directly with the box as it was, and the file's time tells whether it was
    // written again.
    accounts->accountDetailsController()->enableNotificationsChanged(); // unchanged: nothing written
    EXPECT_EQ(QFileInfo(path()).lastModified(), written);
}

TEST_F(AccountsWindowTest, TheTabButtonsSwitchOnAClickAndAScreenReadersToggle)
{
    add(RemoteType::GitHubEnterprise, "ann", "good");
    auto accounts = window();
    accounts->show();
    AccountDetailsController* details = accounts->accountDetailsController();
    // The page and both buttons are compared, so that exactly one button is on and it belongs to
    // the page shown.
    const auto shows = [&](int tab) {
        return details->tabView->currentIndex() == tab && details->accountNavButton->isChecked() == (tab == 0)
               && details->repositoriesNavButton->isChecked() == (tab == 1);
    };
    // Asked on both tabs, and joined into text so that a failure lists the controls it found.
    EXPECT_EQ(unnamedControls(accounts.get()).join(", ").toStdString(), "");
    ASSERT_TRUE(doAccessibleAction(details->repositoriesNavButton));
    EXPECT_TRUE(shows(1));
    EXPECT_EQ(unnamedControls(accounts.get()).join(", ").toStdString(), "");
    QTest::mouseClick(details->repositoriesNavButton, Qt::LeftButton); // the shown tab stays on
    EXPECT_TRUE(shows(1));
    QTest::mouseClick(details->accountNavButton, Qt::LeftButton);
    EXPECT_TRUE(shows(0));
    // A toggle on the button that is already on must not turn it off and leave no tab chosen.
    ASSERT_TRUE(doAccessibleAction(details->accountNavButton));
    EXPECT_TRUE(shows(0));
}

TEST_F(AccountsWindowTest, TheDetailsShowTheProfilesAvatarElseTheAccountsAndNoneThatCannotBeHad)
{
    // Ann's profile has a picture, Bob's points at none; Eve's token is refused.
    server_.setHandler([this](const RecordedRequest& request) {
        // The order matters: the two real pictures come before the rule that answers 404 to every
        // other .png.
        if (request.path == "/ann.png")
            return pictureReply(Qt::red);
        if (request.path == "/stored.png")
            return pictureReply(Qt::blue);
        if (request.path.endsWith(".png"))
            return CannedReply{404, {}, "text/plain"};
        // Ann's token leads to the red picture. Bob's "none" is accepted as well but gets an
        // address that ends in the 404 above, while Eve's "bad" passes on to the usual 401.
        const QByteArray picture = request.header("Authorization") == "Bearer good" ? "/ann.png" : "/missing.png";
        if (request.path.endsWith("/user") && request.header("Authorization") != "Bearer bad")
            return CannedReply::json(R"({"login":"x","avatar_url":")" + server_.url(picture).toEncoded() + R"("})");
        return profileReply(request);
    });
    // Ann has a stored picture, blue, and one in her profile, red, and red must win. Eve's profile
    // is refused, so she falls back to the stored blue.
    add(RemoteType::GitHubEnterprise, "ann", "good", server_.url("/stored.png"));
    add(RemoteType::GitHubEnterprise, "bob", "none");
    add(RemoteType::GitHubEnterprise, "eve", "bad", server_.url("/stored.png"));
    auto accounts = window();
    accounts->show();
    UrlImageView* avatar = accounts->accountDetailsController()->avatarImageView;
    const auto requestsOf = [&](const QString& path) {
        const QList<RecordedRequest> requests = server_.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const RecordedRequest& request) { return request.path == path; });
    };

    ASSERT_TRUE(waitForStatus(*accounts));
    EXPECT_TRUE(waitFor([&] { return showsColour(avatar, avatar->rect(), Qt::red); }));

    // An empty picture could also mean that nothing was tried yet, so the end of the download for
    // Bob's address is waited for before the check.
    QSignalSpy ended(avatar, &UrlImageView::downloadEnded);
    ASSERT_TRUE(choose(*accounts, 1));
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty() && ended.last().at(0).toUrl() == server_.url("/missing.png"); }));
    EXPECT_TRUE(avatar->image().isNull());

    ASSERT_TRUE(choose(*accounts, 2));
    EXPECT_EQ(accounts->accountDetailsController()->statusLabel->text(), "GitHub error: Bad credentials");
    EXPECT_TRUE(waitFor([&] { return showsColour(avatar, avatar->rect(), Qt::blue); }));

    // Shown before: from the pane's cache, without a download.
    ASSERT_TRUE(choose(*accounts, 0));
    // Checked without waiting, unlike the first time, and the server must have seen one request
    // for the picture in all.
    EXPECT_TRUE(showsColour(avatar, avatar->rect(), Qt::red));
    EXPECT_EQ(requestsOf("/ann.png"), 1);
}

// The server's profile stays in the header when a later asking fails (a server down, a token
// turned down): the name and the profile's link are not emptied.
TEST_F(AccountsWindowTest, AFailedProfileRefreshKeepsTheNameAndProfileLink)
{
    auto accounts = shownWindowOfAnnAndEve();
    AccountDetailsController* details = accounts->accountDetailsController();
    ASSERT_EQ(details->headerUsernameLabel->text(), "Ann Example");

    server_.setHandler([](const RecordedRequest&) { return CannedReply::json(R"({"message":"Down for maintenance"})", 503); });
    // Ann is already chosen, so Eve's row goes first; coming back to Ann then asks for her profile
    // anew.
    for (int row : {1, 0})
        ASSERT_TRUE(choose(*accounts, row));
    EXPECT_TRUE(details->statusLabel->text().contains("Down for maintenance")) << details->statusLabel->text().toStdString();
    EXPECT_EQ(details->headerUsernameLabel->text(), "Ann Example");
    EXPECT_EQ(details->headerProfileUrlLabel->text(), "https://ghe.example.com/ann");
    EXPECT_TRUE(details->headerProfileUrlLabel->isVisible());
}

// Every label and tooltip of the window that shows the server's text shows it as written.
TEST_F(AccountsWindowTest, TheServersTextIsShownAsWrittenEverywhere)
{
    const QString markup = "<b>Ann</b> & <a href=\"x\">co</a>";
    // Turns the markup into a quoted, escaped JSON string: the compact object reads {"v":"..."},
    // mid(5) cuts the five characters {"v": from the front and chopped(1) the brace at the end.
    // The rest can be joined into the replies below.
    const QByteArray json = QJsonDocument(QJsonObject{{"v", markup}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
    server_.setHandler([json](const RecordedRequest& request) {
        // The same text is sent as a repository name, as the message of two errors and as login
        // and name, so that the places that show them can all be compared with it.
        if (request.path.endsWith("/user/repos"))
            return CannedReply::json("[{\"name\":" + json + ",\"owner\":{\"login\":\"ann\"},"
                                     "\"clone_url\":\"https://ghe.example.com/ann/r.git\",\"ssh_url\":\"git@ghe:ann/r.git\"}]");
        if (request.path.endsWith("/user/starred"))
            return CannedReply::json("{\"message\":" + json + "}", 500);
        if (request.header("Authorization") == "Bearer bad")
            return CannedReply::json("{\"message\":" + json + "}", 401);
        return CannedReply::json("{\"login\":" + json + ",\"name\":" + json + "}");
    });
    auto accounts = shownWindowOfAnnAndEve();
    AccountDetailsController* details = accounts->accountDetailsController();
    for (QLabel* label : {details->headerUsernameLabel, details->headerLoginLabel, details->loginLabel})
        EXPECT_EQ(shownText(label), markup);

    QTest::mouseClick(details->repositoriesNavButton, Qt::LeftButton);
    AccountRepositoriesController* list = details->accountRepositoriesController;
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }, 15000));
    // Row 0 is the header of the owner ann and row 1 her repository, whose tooltip is asked for
    // next.
    const QModelIndex row = list->tableView->model()->index(1, 0);
    // A tooltip would otherwise need the mouse to rest on the row. The event carries the point
    // twice, in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, list->tableView->visualRect(row).center(),
                    list->tableView->viewport()->mapToGlobal(list->tableView->visualRect(row).center()));
    QCoreApplication::sendEvent(list->tableView->viewport(), &help);
    ASSERT_TRUE(waitFor([] { return QToolTip::isVisible(); }));
    // Read as AutoText, where Qt decides from the text itself whether it is rich; the markup must
    // still come out letter for letter.
    EXPECT_EQ(shownText(QToolTip::text(), Qt::AutoText), "Clone '" + markup + "'");
    QToolTip::hideText();
    QSignalSpy loaded(list, &AccountRepositoriesController::loaded);
    QTest::mouseClick(list->starredRadioButton, Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(15000));
    // The subtitle may have more around the server's message, so the markup is looked for inside
    // it.
    EXPECT_TRUE(shownText(list->fallbackView->subtitleLabel()).contains(markup))
        << list->fallbackView->subtitleLabel()->text().toStdString();

    QTest::mouseClick(details->accountNavButton, Qt::LeftButton);
    ASSERT_TRUE(choose(*accounts, 1));
    EXPECT_TRUE(shownText(details->statusLabel).contains(markup)) << details->statusLabel->text().toStdString();
}

} // namespace
} // namespace krel::test
