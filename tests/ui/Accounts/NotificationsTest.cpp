/*
 * Runs the notification manager end to end against local HTTP servers and a fake desktop, then
 * checks what the desktop showed, what the manager holds and what the pop-up list draws. A test
 * sets the JSON a NotificationServer will list, has the manager poll it in a pass, and reads the
 * results; the account list is shared by the fixture and the manager. An account's first pass
 * announces nothing and only takes the server's time as a stamp. A test that needs an announcement
 * therefore runs one pass first and then serves an unread item dated after the server's clock.
 */
#include "Accounts/List/AccountManager.h"
#include "Accounts/Notifications/NotificationCardDelegate.h"
#include "Accounts/Notifications/NotificationListModel.h"
#include "Accounts/Notifications/NotificationListView.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "FakeNotificationServer.h"
#include "OpenedUrls.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "ui/AccessibleNames.h"
#include "ui/DrawnPixels.h"
#include "ui/ShownText.h"
#include "ui/Hosting/PictureReplies.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/Window/WindowTestSupport.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTest>

namespace krel::test {
namespace {

// Makes one entry of a GitHub notification listing. The title follows from the id, so id "2" gives
// "Title 2". The subject's address is the API one, as GitHub sends it, so a test that expects a
// web page also checks the conversion. Its host is fixed and is not that of the server that
// answers.
QJsonObject notificationJson(const QString& id, const QDateTime& date, bool unread, const QString& type,
                             const QString& subjectPath, const QString& repository = QStringLiteral("owner/repo"),
                             const QUrl& avatar = QUrl(QStringLiteral("https://ghe.example.com/a.png")))
{
    // The date is turned to UTC before it is written, so the text ends in "Z" and does not depend
    // on the machine's time zone. Qt::ISODate writes whole seconds, so two items made in the same
    // second with equal offsets carry equal dates.
    return QJsonObject{
        {"id", id},
        {"unread", unread},
        {"updated_at", date.toUTC().toString(Qt::ISODate)},
        {"subject", QJsonObject{{"title", "Title " + id}, {"type", type},
                                {"url", "https://ghe.example.com/api/v3/repos/" + repository + subjectPath}}},
        {"repository", QJsonObject{{"full_name", repository},
                                   {"owner", QJsonObject{{"avatar_url", avatar.toString()}}}}},
    };
}

// A GitHub Enterprise server whose clock runs an hour behind ours; of the avatars it has the
// red "/owner.png".
class NotificationServer {
public:
    NotificationServer()
        : server_([this](const RecordedRequest& request) {
              // Pictures are answered before the failure and the delay are looked at, so those two
              // settings touch listings alone.
              if (request.path == QStringLiteral("/owner.png"))
                  return pictureReply(Qt::red);
              // Any other picture is missing here, which gives tests an avatar whose download
              // fails.
              if (request.path.endsWith(QStringLiteral(".png")))
                  return CannedReply{404, {}, "text/plain"};
              // Held until the reply is built, so one answer cannot mix the items of one
              // setItems() call with the delay of another.
              std::lock_guard lock(mutex_);
              // A failure wins over the items but leaves them in place, so they are served again
              // once it is cleared.
              if (failure_)
                  return CannedReply::json(*failure_, 500);
              CannedReply reply = CannedReply::json(QJsonDocument(items_).toJson(QJsonDocument::Compact));
              reply.delayMs = delayMs_;
              // An HTTP date needs English day and month names, hence the C locale instead of the
              // user's. The manager can learn this server's time from the header, and the tests
              // compare its stamp with serverNow().
              reply.headers.append({"Date", QLocale::c()
                                                .toString(serverNow(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                                                .toLatin1()});
              return reply;
          })
    {
    }
    // Tests date their items from this clock and not from ours. An item at serverNow() plus 30
    // seconds is new to the server, though by our clock it is 59 and a half minutes old.
    static QDateTime serverNow() { return QDateTime::currentDateTimeUtc().addSecs(-3600); }
    // Replaces the whole listing from the next request on. The delay goes back to zero unless it
    // is given again, so a slow answer does not carry over to a later listing.
    void setItems(QJsonArray items, int delayMs = 0)
    {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
        delayMs_ = delayMs;
    }
    // Answers every listing with a 500 and this JSON body; nothing answers again.
    void setFailure(std::optional<QByteArray> body)
    {
        std::lock_guard lock(mutex_);
        failure_ = std::move(body);
    }
    QUrl url(const QString& path = QString()) const { return server_.url(path); }
    // Counts requests of every kind, pictures included, so it equals the number of listings only
    // while no item brings an avatar to fetch.
    qsizetype requestCount() const { return server_.requests().size(); }
    qsizetype requestsFor(const QString& path) const
    {
        // The list is taken once, so that both iterators belong to the same container.
        const QList<RecordedRequest> requests = server_.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const RecordedRequest& request) { return request.path == path; });
    }

private:
    // Guards the three values below it, which the tests set while the server may be answering.
    std::mutex mutex_;
    QJsonArray items_;
    std::optional<QByteArray> failure_;
    int delayMs_ = 0;
    // Declared last because its handler reads the members above: they exist before the server
    // starts and are destroyed after it has gone.
    RecordingServer server_;
};

// The order of the members matters. The application comes first because the rest needs it, and the
// manager comes last because it refers to the accounts and should find the fake desktop in place.
// Destruction runs the other way, so the manager goes before what it uses.
class NotificationsTest : public ::testing::Test {
protected:
    // Runs after the test's own servers are gone, since they are locals of the test body, but
    // while the fixture's accounts and manager still exist.
    void TearDown() override
    {
        for (const AccountPtr& account : accounts_.accounts())
            accounts_.logOut(*account);
    }
    AccountPtr addAccount(const NotificationServer& server, const QString& user)
    {
        // The token is saved before the account joins the list, so whoever learns of the account
        // from the list can already find its token.
        PrivateAccessTokenAuthentication(server.url(), user, Secret(QStringLiteral("t0ken"))).save();
        AccountPtr account = Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                             server.url(), std::nullopt, user, std::nullopt, true);
        accounts_.addOrReplace(account);
        return account;
    }
    // Runs one whole pass. The wait means something only because isUpdating() is already true when
    // refresh() returns; otherwise it would end at once. A failed assertion here leaves this
    // helper, not the test that called it.
    void pass()
    {
        manager_.refresh();
        ASSERT_TRUE(waitFor([this] { return !manager_.isUpdating(); }));
    }
    // One old unread issue titled `title`, polled, and the list opened on it.
    NotificationListView* listWithOneItemTitled(NotificationServer& server, const QString& title)
    {
        // The item is a minute older than the server's clock and arrives in the first pass, so no
        // announcement gets in the way. Its subject is then replaced, because notificationJson()
        // would title it "Title 1".
        QJsonObject item = notificationJson("1", NotificationServer::serverNow().addSecs(-60), true, "Issue", "/issues/1");
        item["subject"] = QJsonObject{{"title", title}, {"type", "Issue"},
                                      {"url", "https://ghe.example.com/api/v3/repos/owner/repo/issues/1"}};
        server.setItems({item});
        manager_.refresh();
        waitFor([this] { return !manager_.isUpdating(); });
        manager_.showNotificationsPopover();
        NotificationListView* list = manager_.notificationPopover();
        // Null tells the caller that the list never came up. The assertion is left to the caller,
        // since gtest's fatal assertions cannot be used in a function that returns a value.
        return list && QTest::qWaitForWindowExposed(list) ? list : nullptr;
    }
    // The tooltip the list shows over its first card.
    static QString firstCardsToolTip(NotificationListView* list)
    {
        // Sends the view the event that a resting mouse would cause, at the middle of row 0, so no
        // real pointer or hover delay is needed. The row must be laid out already, which is why
        // callers pass a list that is on the screen.
        QListView* view = list->tableView();
        const QPoint row = view->visualRect(list->model()->index(0)).center();
        QHelpEvent help(QEvent::ToolTip, row, view->viewport()->mapToGlobal(row));
        QCoreApplication::sendEvent(view->viewport(), &help);
        // The text is read before the tooltip is hidden. When none appears the result is an empty
        // string, which then fails the caller's comparison.
        const QString text = waitFor([] { return QToolTip::isVisible(); }) ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    }

    QApplication& app_ = windowTestApplication();
    AccountManager accounts_{std::nullopt};
    FakeNotificationServer desktop_;
    RemoteServiceNotificationManager manager_{accounts_};
};

// The first pass must stay silent even for an unread item, or every login would announce the whole
// inbox. In the second pass item 2 is announced; item 3 is newer but read, and item 1 is older
// than the stamp.
TEST_F(NotificationsTest, TheFirstPassIsSilentAndANewItemIsAnnouncedAndOpensWhenClicked)
{
    NotificationServer server;
    const AccountPtr account = addAccount(server, QStringLiteral("ann"));
    // Unread and recent by the server's clock, yet the first pass only takes the stamp.
    server.setItems({notificationJson("1", NotificationServer::serverNow().addSecs(-60), true, "Issue", "/issues/11")});
    pass();
    EXPECT_TRUE(desktop_.shown().isEmpty());
    ASSERT_TRUE(account->notificationsUpdatedAt());
    // The stamp has to come from the server's Date header. Had it been taken from our clock, it
    // would be 3600 seconds off and far outside the five allowed.
    EXPECT_LT(std::abs(account->notificationsUpdatedAt()->secsTo(NotificationServer::serverNow())), 5);
    EXPECT_EQ(manager_.notifications().size(), 1);

    // Newer than the stamp by the server's clock, though an hour old by ours.
    server.setItems({notificationJson("2", NotificationServer::serverNow().addSecs(30), true, "Issue", "/issues/12"),
                     notificationJson("3", NotificationServer::serverNow().addSecs(40), false, "Issue", "/issues/13"),
                     notificationJson("1", NotificationServer::serverNow().addSecs(-60), true, "Issue", "/issues/11")});
    pass();
    ASSERT_TRUE(waitFor([this] { return desktop_.shown().size() == 1; }));
    EXPECT_EQ(desktop_.shown()[0].summary, "owner/repo #12");
    EXPECT_EQ(desktop_.shown()[0].body, "Title 2");
    EXPECT_TRUE(desktop_.shown()[0].actions.contains("default"));
    QStringList order;
    for (const auto& item : manager_.notifications())
        order << item.id;
    // The server sent 2, 3, 1; the manager lists the newest first, so the offsets +40, +30 and -60
    // give 3, 2, 1.
    EXPECT_EQ(order, (QStringList{"3", "2", "1"}));

    OpenedUrls opened;
    desktop_.click(desktop_.shown()[0].id);
    // Index 1 is item 2, the one that was clicked. The wait covers both effects, the page opening
    // and the item turning read, since they need not come together.
    ASSERT_TRUE(waitFor([&] { return !opened.urls.isEmpty() && !manager_.notifications()[1].unread; }));
    // The API address loses its "/api/v3/repos" part to become the page's address on the same
    // host.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://ghe.example.com/owner/repo/issues/12")});
}

TEST_F(NotificationsTest, NewItemsOfTwoAccountsMakeOneSummaryThatOpensTheList)
{
    NotificationServer first, second;
    addAccount(first, QStringLiteral("ann"));
    addAccount(second, QStringLiteral("bob"));
    // Both inboxes are empty here, and the pass just gives each account its stamp. Without it the
    // items below would belong to a first pass and stay silent.
    pass();
    first.setItems({notificationJson("a", NotificationServer::serverNow().addSecs(30), true, "PullRequest", "/pulls/5")});
    second.setItems({notificationJson("b", NotificationServer::serverNow().addSecs(30), true, "Commit",
                                      "/commits/0123456789abcdef", "other/lib")});
    pass();
    ASSERT_TRUE(waitFor([this] { return desktop_.shown().size() == 1; }));
    EXPECT_EQ(desktop_.shown()[0].summary, "New Notifications");
    EXPECT_EQ(desktop_.shown()[0].body, "You've got 2 new notifications");
    MainWindow* window = testWindows().openNewWindow()->mainWindow();
    // A guard closes the window because a failed ASSERT returns from the test early, and an open
    // window would be left for the tests that follow.
    const auto closeWindow = qScopeGuard([] { testWindows().closeAllWindows(); });
    desktop_.click(desktop_.shown()[0].id);
    ASSERT_TRUE(waitFor([this] { return manager_.notificationPopover() && manager_.notificationPopover()->isVisible(); }));
    // Without a tray the list hangs below the active window's toolbar, not in the screen's corner.
    const int toolbarBottom = window->toolbar()->mapToGlobal(QPoint(0, window->toolbar()->height())).y();
    // The toolbar's lower edge is computed in screen coordinates, as the list's own position is.
    // Four pixels are allowed for the frame a platform may add.
    EXPECT_NEAR(manager_.notificationPopover()->y(), toolbarBottom, 4);

    // Rows name issues and pull requests by number and commits by a short id; a click opens the
    // page, marks the item read and closes the list.
    NotificationListView* list = manager_.notificationPopover();
    QStringList targets;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        targets << list->model()->index(row).data(NotificationListModel::TargetIdRole).toString();
    // The two items carry dates made moments apart, which may fall in the same second or not, so
    // their order is not fixed. Sorting makes the comparison independent of it.
    targets.sort();
    EXPECT_EQ(targets, (QStringList{"#5", "0123456"}));
    OpenedUrls opened;
    // The commit's row is looked up for the same reason. The index serves below for the manager's
    // items too, since the list shows them in the manager's order.
    const int commitRow = list->model()->index(0).data(NotificationListModel::TargetIdRole).toString() == "#5" ? 1 : 0;
    QListView* view = list->tableView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list->model()->index(commitRow)).center());
    // The API path says "commits" where the page says "commit", and the page's address keeps the
    // full id although the card shows just seven characters. The page opens within the click, so
    // nothing is waited for.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://ghe.example.com/other/lib/commit/0123456789abcdef")});
    EXPECT_FALSE(manager_.notifications()[commitRow].unread);
    EXPECT_TRUE(waitFor([this] { return !manager_.notificationPopover(); }));
}

// The list opens whole on the screen though the place it hangs from lies at or past the screen's
// edge: a tray icon in the corner, or here a window pushed past the right edge.
TEST_F(NotificationsTest, TheListOpensWhollyOnTheScreen)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    pass();
    // Two new items are needed: they make one summary, and clicking a summary opens the list,
    // whereas clicking a single item's announcement opens its page.
    server.setItems({notificationJson("a", NotificationServer::serverNow().addSecs(30), true, "Issue", "/issues/1"),
                     notificationJson("b", NotificationServer::serverNow().addSecs(40), true, "Issue", "/issues/2")});
    pass();
    ASSERT_TRUE(waitFor([this] { return desktop_.shown().size() == 1; }));
    MainWindow* window = testWindows().openNewWindow()->mainWindow();
    const auto closeWindow = qScopeGuard([] { testWindows().closeAllWindows(); });
    const QRect screen = window->screen()->availableGeometry();
    // The window begins 200 pixels left of the screen's edge, so the right end of its toolbar lies
    // beyond it.
    window->move(screen.right() - 200, screen.top() + 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Makes sure the window really went there, for on a platform that keeps windows inside the
    // screen the test would prove nothing. QRect::right() is the last pixel within the screen,
    // hence the one added to it.
    ASSERT_GT(window->toolbar()->mapToGlobal(QPoint(window->toolbar()->width(), 0)).x(), screen.right() + 1);

    desktop_.click(desktop_.shown()[0].id);
    ASSERT_TRUE(waitFor([this] { return manager_.notificationPopover() && manager_.notificationPopover()->isVisible(); }));
    // Give or take the few pixels of frame the platform adds around a window.
    const QRect list = manager_.notificationPopover()->geometry();
    EXPECT_TRUE(screen.adjusted(-4, -4, 4, 4).contains(list)) << list.x() << "," << list.y();
}

// The list is opened on an empty inbox and stays open while an item arrives, so the change from
// the label to the cards is checked on the same widget.
TEST_F(NotificationsTest, TheListIsNamedAndSaysWhenItIsEmpty)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    pass();
    manager_.showNotificationsPopover();
    NotificationListView* list = manager_.notificationPopover();
    ASSERT_TRUE(list && QTest::qWaitForWindowExposed(list));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), "Notifications");
    EXPECT_TRUE(list->emptyLabel()->isVisible());
    EXPECT_EQ(list->emptyLabel()->text(), "No notifications");

    server.setItems({notificationJson("a", NotificationServer::serverNow().addSecs(30), true, "Issue", "/issues/1")});
    pass();
    EXPECT_TRUE(waitFor([&] { return list->tableView()->isVisible() && !list->emptyLabel()->isVisible(); }));
    list->close();
}

TEST_F(NotificationsTest, RequestsDuringAPassBecomeOneMorePass)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    // The answer takes 300 milliseconds, which keeps the first pass running while the next two
    // refreshes are asked for.
    server.setItems({}, 300);
    int busyChanges = 0;
    QObject::connect(&manager_, &RemoteServiceNotificationManager::isUpdatingChanged, [&] { ++busyChanges; });
    manager_.refresh();
    manager_.refresh();
    manager_.refresh();
    ASSERT_TRUE(waitFor([this] { return !manager_.isUpdating(); }));
    // Three calls make two passes: the first starts at once, and the other two fold into one that
    // follows. With one account and no avatars each pass costs one request.
    EXPECT_EQ(server.requestCount(), 2);
    // One change to busy and one back. The manager stays busy between the two passes, so a spinner
    // bound to it would not flicker.
    EXPECT_EQ(busyChanges, 2);
}

// Hands activations straight to the manager: a file address, a web address under another type, and
// a type with no address. OpenedUrls also catches the "file" scheme, so a local file that did open
// would be noticed.
TEST_F(NotificationsTest, OnlyWebAddressesOpenAndOtherClicksDoNothing)
{
    OpenedUrls opened;
    manager_.handleActivation({{"itemUrl", "file:///etc/passwd"}, {"id", "x"}});
    manager_.handleActivation({{"type", "other"}, {"itemUrl", "https://example.com/x"}});
    manager_.handleActivation({{"type", "ai-review"}});
    // Lets anything queued by the three calls run first, since otherwise the checks below could
    // pass merely by being early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_FALSE(manager_.notificationPopover());
}

TEST_F(NotificationsTest, RowsShowTheRepositorysAvatarAndReopeningDownloadsOnlyWhatFailed)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    pass();
    // The offsets 30 and 20 fix the order of the rows: row 0 has the picture that exists, row 1
    // the one that answers 404.
    server.setItems({notificationJson("a", NotificationServer::serverNow().addSecs(30), true, "Issue", "/issues/1",
                                      "owner/repo", server.url("/owner.png")),
                     notificationJson("b", NotificationServer::serverNow().addSecs(20), true, "Issue", "/issues/2",
                                      "other/lib", server.url("/other.png"))});
    pass();
    ASSERT_TRUE(waitFor([this] { return desktop_.shown().size() == 1; }));
    // Clicks the one summary each time; with two new items behind it, the click opens the list.
    const auto openList = [this] {
        desktop_.click(desktop_.shown()[0].id);
        return waitFor([this] { return manager_.notificationPopover() && manager_.notificationPopover()->isVisible(); });
    };
    // Asks the delegate where it draws the avatar within the row's present rectangle, so the test
    // holds no layout numbers of its own. The list must be open.
    const auto avatarAt = [this](int row) {
        QListView* view = manager_.notificationPopover()->tableView();
        return NotificationCardDelegate::avatarRect(view->visualRect(view->model()->index(row, 0)));
    };
    // A point of the card's band beside the avatar's place.
    const auto bandBeside = [](const QRect& avatar) { return QPoint(avatar.left() - 3, avatar.top()); };

    ASSERT_TRUE(openList());
    QWidget* viewport = manager_.notificationPopover()->tableView()->viewport();
    EXPECT_TRUE(waitFor([&] { return showsColour(viewport, avatarAt(0), Qt::red); }));
    ASSERT_TRUE(waitFor([&] { return server.requestsFor("/other.png") == 1; }));
    // Forces a fresh drawing before the pixels are read, so the check does not rest on what was
    // drawn before the failed request.
    viewport->repaint();
    // The avatar's place must have the colour found three pixels to its left, which means the
    // missing picture leaves the card's band bare.
    EXPECT_TRUE(showsColour(viewport, avatarAt(1), drawnColour(viewport, bandBeside(avatarAt(1)))));

    manager_.closeNotificationsPopover();
    ASSERT_TRUE(waitFor([this] { return !manager_.notificationPopover(); }));
    ASSERT_TRUE(openList());
    // Fetched anew, because the earlier pointer belonged to the list that was closed.
    viewport = manager_.notificationPopover()->tableView()->viewport();
    // Not waited for: the picture must be there as soon as the list is, which it can be only if it
    // was kept from the first opening.
    EXPECT_TRUE(showsColour(viewport, avatarAt(0), Qt::red));
    // The failed picture is asked for again, so its count goes from 1 to 2, while the good one
    // stays at 1.
    EXPECT_TRUE(waitFor([&] { return server.requestsFor("/other.png") == 2; }));
    EXPECT_EQ(server.requestsFor("/owner.png"), 1);
}

// The server's text is plain text to the desktop's notification daemon, which reads markup.
TEST_F(NotificationsTest, AnAnnouncedTitleReachesTheDesktopAsPlainText)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    pass();
    QJsonObject item = notificationJson("1", NotificationServer::serverNow().addSecs(30), true, "Issue", "/issues/1");
    item["subject"] = QJsonObject{{"title", "<b>Ship</b> it & <a href=\"x\">go</a>"}, {"type", "Issue"},
                                  {"url", "https://ghe.example.com/api/v3/repos/owner/repo/issues/1"}};
    server.setItems({item});
    pass();
    ASSERT_TRUE(waitFor([this] { return desktop_.shown().size() == 1; }));
    // Each of the characters <, >, & and the double quote becomes an entity, so a daemon that
    // reads markup shows the title as it was written.
    EXPECT_EQ(desktop_.shown()[0].body, "&lt;b&gt;Ship&lt;/b&gt; it &amp; &lt;a href=&quot;x&quot;&gt;go&lt;/a&gt;");
}

// Refreshed from the list itself: a server that fails leaves the items there and says why; the
// card's whole title is in its tooltip.
TEST_F(NotificationsTest, ARefreshThatFailsKeepsTheItemsAndSaysWhy)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    // Plain words and 80 letters more, so the card has to cut the title and the end of it can be
    // seen in the tooltip alone.
    const QString longTitle = "A title far too long for the card, which cuts it at the width of the list: " +
                              QString(80, u'x') + " end";
    NotificationListView* list = listWithOneItemTitled(server, longTitle);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->errorLabel()->isVisible());

    // The body carries a message of its own, so the test can tell whether the server's reason is
    // passed on and not merely the status 500.
    server.setFailure(R"({"message":"Maintenance until noon"})");
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return !manager_.isUpdating(); }));
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(list->errorLabel()->isVisible());
    const QString error = list->errorLabel()->text();
    // With several accounts a bare message would not say whose refresh failed, so the error names
    // the user and the server.
    EXPECT_TRUE(error.contains("ann on " + server.url().toString())) << error.toStdString();
    EXPECT_TRUE(error.contains("Maintenance until noon")) << error.toStdString();

    EXPECT_EQ(firstCardsToolTip(list), longTitle);

    // After a pass that succeeds the error must go away by itself; the item count staying at 1
    // shows that the same item was not added again.
    server.setFailure(std::nullopt);
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return !manager_.isUpdating(); }));
    EXPECT_FALSE(list->errorLabel()->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 1);
}

// Two accounts of one server whose inboxes hold the same items list each once, and each card
// names the accounts it reached; an item new to both is announced once.
TEST_F(NotificationsTest, ItemsOfSeveralAccountsAreListedOnceAndNameTheirAccounts)
{
    NotificationServer shared, other;
    addAccount(shared, QStringLiteral("ann"));
    addAccount(shared, QStringLiteral("bob"));
    addAccount(other, QStringLiteral("ann"));
    pass();
    // Item 1 is new and unread in two inboxes but counts once, so the announcement names it and is
    // no summary of several. Item 2 and the other server's item are read and stay silent.
    shared.setItems({notificationJson("1", NotificationServer::serverNow().addSecs(30), true, "Issue", "/issues/1"),
                     notificationJson("2", NotificationServer::serverNow().addSecs(20), false, "Issue", "/issues/2")});
    // The id "1" is used again on purpose: ids are unique within one server, so this must be a
    // third row and not merge with the first.
    other.setItems({notificationJson("1", NotificationServer::serverNow().addSecs(10), false, "Issue", "/issues/9",
                                     "other/lib")});
    pass();
    ASSERT_TRUE(waitFor([this] { return desktop_.shown().size() == 1; }));
    EXPECT_EQ(desktop_.shown()[0].summary, "owner/repo #1");

    manager_.showNotificationsPopover();
    NotificationListView* list = manager_.notificationPopover();
    ASSERT_TRUE(list && QTest::qWaitForWindowExposed(list));
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row);
        rows << index.data(NotificationListModel::TargetIdRole).toString() + " " +
                    index.data(NotificationListModel::AccountsRole).toString();
    }
    const QString annOnShared = "ann on " + shared.url().toString();
    const QString annOnOther = "ann on " + other.url().toString();
    // The offsets 30, 20 and 10 fix the order. Where two accounts share a server its address is
    // written once, after the first name, which gives "ann on" the address and then ", bob".
    EXPECT_EQ(rows, (QStringList{"#1 " + annOnShared + ", bob", "#2 " + annOnShared + ", bob", "#9 " + annOnOther}));
}

// Two accounts of one name on two servers of one host: each card's hint and what a reader hears
// of it tell them apart, though the servers differ only in their ports.
TEST_F(NotificationsTest, CardsOfTwoAccountsOfOneNameReadApart)
{
    NotificationServer first, second;
    addAccount(first, QStringLiteral("ann"));
    addAccount(second, QStringLiteral("ann"));
    // The items are read and equally old, so nothing is announced and either may come first. The
    // checks below therefore do not rely on the order of the rows.
    for (NotificationServer* server : {&first, &second})
        server->setItems({notificationJson("1", NotificationServer::serverNow().addSecs(-60), false, "Issue", "/issues/1")});
    pass();
    manager_.showNotificationsPopover();
    NotificationListView* list = manager_.notificationPopover();
    ASSERT_TRUE(list && QTest::qWaitForWindowExposed(list));
    ASSERT_EQ(list->model()->rowCount(), 2);
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(list->tableView());
    ASSERT_EQ(cards->childCount(), 2);
    QListView* view = list->tableView();
    // Room for less than the whole hint, as a card of the list has.
    const QString longest = "ann on " + second.url().toString();
    // Two thirds of the width of the full text: if that were 300 pixels, the hint would get 200. A
    // hint cut simply at its end would lose the port, the one part that differs.
    const int room = view->fontMetrics().horizontalAdvance(longest) * 2 / 3;
    QStringList hints, heard;
    for (int row = 0; row < 2; ++row) {
        const QString accounts = list->model()->index(row).data(NotificationListModel::AccountsRole).toString();
        hints << NotificationCardDelegate::shownAccounts(accounts, view->fontMetrics(), room);
        heard << cards->child(row)->text(QAccessible::Name);
    }
    EXPECT_NE(hints[0], hints[1]) << hints.join(" | ").toStdString();
    EXPECT_NE(heard[0], heard[1]) << heard.join(" | ").toStdString();
    // Each server must be heard on exactly one card, which also catches two cards that differ but
    // name the same server.
    for (const NotificationServer* server : {&first, &second})
        EXPECT_TRUE(heard.filter("ann on " + server->url().toString()).size() == 1) << heard.join(" | ").toStdString();
}

// The list is a pop-up window: a reader finds it among the application's windows, its refresh
// button by name and its cards by their titles.
TEST_F(NotificationsTest, AScreenReaderReachesTheListAndReadsItsCards)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    NotificationListView* list = listWithOneItemTitled(server, QStringLiteral("Crash on start"));
    ASSERT_TRUE(list);
    // Joining the names makes a failure print which controls have none; an empty text means there
    // are none.
    EXPECT_EQ(unnamedControls(list).join(", ").toStdString(), "");
    QAccessibleInterface* cards = QAccessible::queryAccessibleInterface(list->tableView());
    ASSERT_GE(cards->childCount(), 1);
    EXPECT_TRUE(cards->child(0)->text(QAccessible::Name).contains(QStringLiteral("Crash on start")))
        << cards->child(0)->text(QAccessible::Name).toStdString();
}

// Every place the server's text reaches in the list shows it as written.
TEST_F(NotificationsTest, TheCardsTooltipShowsTheServersMarkupAsWritten)
{
    NotificationServer server;
    addAccount(server, QStringLiteral("ann"));
    const QString title = "<b>Ship</b> it & <a href=\"x\">go</a>";
    NotificationListView* list = listWithOneItemTitled(server, title);
    ASSERT_TRUE(list);
    // A tooltip guesses whether its text is rich, so the comparison is made on what would be shown
    // after that guess and not on the raw string.
    EXPECT_EQ(shownText(firstCardsToolTip(list), Qt::AutoText), title);
}

} // namespace
} // namespace krel::test
