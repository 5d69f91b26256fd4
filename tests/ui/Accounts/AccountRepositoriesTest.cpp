/*
 * Tests the list of an account's remote repositories against local HTTP servers that give canned
 * replies. A test saves a token, sets an account on the controller and waits for its loaded
 * signal; what the list shows is then compared with what the server sent or recorded. Grouping and
 * filter are tested without a server, on the function that builds the rows, and the avatar
 * downloads on the image loader by itself. Loads run on the shared worker pool, so tests that
 * abandon one wait for the pool to go idle.
 */
#include "Accounts/List/AccountManager.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "Accounts/Repositories/RemoteRepositoryItems.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/PictureReplies.h"
#include "ui/Hosting/RecordingServer.h"
#include "Jobs/WorkerPool.h"
#include "Widgets/Images/UrlImageLoader.h"
#include "Widgets/Views/FallbackView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>

namespace krel::test {
namespace {

GitServiceRepository listedRepository(const QString& owner, const QString& name)
{
    return {name, owner, std::nullopt, QUrl("https://example.com/" + owner + "/" + name + ".git"),
            "git@example.com:" + owner + "/" + name + ".git"};
}

// A GitHub Enterprise server whose listing has `pages` full pages, failing at `failingPage`.
struct ListingServer {
    int pages = 25;
    // Pages count from 1, so 0 fails none of them. A listing request without a page parameter
    // would parse as 0, though, and be answered with the 500.
    int failingPage = 0;
    int delayMs = 0;
    QString prefix = "r";
    // The handler holds this, so a ListingServer must not be copied or moved. The fields it reads
    // are declared above it and thus exist before the server is built and until after it is
    // destroyed.
    RecordingServer server{[this](const RecordedRequest& request) {
        if (!request.path.endsWith("/user/repos"))
            return CannedReply::json("[]");
        const int page = request.query.queryItemValue("page").toInt();
        if (page == failingPage)
            return CannedReply::json(R"({"message":"Server Error"})", 500);
        // A full page holds 30 repositories numbered on from the page before: page 3 starts at 60.
        // Pages past the last are an empty array.
        CannedReply reply = CannedReply::json(
            jsonText(page <= pages ? repositoryArray(30, &gitHubRepositoryJson, (page - 1) * 30) : QJsonArray()));
        reply.delayMs = delayMs;
        if (!prefix.isEmpty())
            reply.body.replace("repo", prefix.toUtf8());
        return reply;
    }};
    AccountPtr account(const QString& user)
    {
        // The token is stored first, under the same server and user as the account, because the
        // account object is given none.
        PrivateAccessTokenAuthentication(server.url(), user, Secret("t")).save();
        return Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken, server.url(),
                               std::nullopt, user, std::nullopt);
    }
    int listingRequests() const
    {
        const auto all = server.requests();
        return int(std::count_if(all.begin(), all.end(), [](const RecordedRequest& r) { return r.path.endsWith("/user/repos"); }));
    }
};

class AccountRepositoriesTest : public HostingTest {
protected:
    static bool load(AccountRepositoriesController& list, const AccountPtr& account)
    {
        // The spy must exist before setAccount() starts the load, or an early signal would be
        // lost. False means that nothing arrived within 15 seconds.
        QSignalSpy loaded(&list, &AccountRepositoriesController::loaded);
        list.setAccount(account);
        return loaded.wait(15000);
    }
};

TEST_F(AccountRepositoriesTest, ALoadStopsAfterTwentyPagesAndAFailedPageShowsNothing)
{
    ListingServer listing;
    AccountRepositoriesController list;
    ASSERT_TRUE(load(list, listing.account("ann")));
    // The server has 25 full pages, so it is the limit of 20 and not the end of the data that
    // stops the load.
    EXPECT_EQ(listing.listingRequests(), AccountRepositoriesController::maxPages);
    EXPECT_EQ(list.allRepositories().size(), 20 * 30);
    EXPECT_TRUE(list.fallbackView->isHidden());
    EXPECT_EQ(list.items().size(), 1 + 20 * 30); // one owner's header

    // Pages 1 and 2 still succeed; their 60 repositories must not appear as if they were the whole
    // list.
    listing.failingPage = 3;
    ASSERT_TRUE(load(list, listing.account("ann")));
    EXPECT_FALSE(list.fallbackView->isHidden());
    EXPECT_EQ(list.fallbackView->titleLabel()->text(), "Unable to load repositories.");
    EXPECT_FALSE(list.fallbackView->subtitleLabel()->text().isEmpty());
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_TRUE(list.starredRadioButton->isEnabled());
}

// The loading text and each failure show over the empty list, where the user looks.
TEST_F(AccountRepositoriesTest, LoadingAndEachFailureShowOverTheList)
{
    // The handler returns whatever this holds when a request comes in, so it is changed between
    // loads only.
    CannedReply answer;
    RecordingServer server([&](const RecordedRequest&) { return answer; });
    PrivateAccessTokenAuthentication(server.url(), "ann", Secret("t")).save();
    const AccountPtr account = Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                               server.url(), std::nullopt, "ann", std::nullopt);
    AccountRepositoriesController list;
    list.resize(500, 400);
    list.show();
    const auto shownOnTop = [&] {
        // childAt() gives the innermost widget at the point, which may be a label inside the
        // fallback view, hence the ancestor test.
        QWidget* top = list.childAt(list.tableView->geometry().center());
        return top && (top == list.fallbackView || list.fallbackView->isAncestorOf(top));
    };
    const struct {
        CannedReply reply;
        QString text;
    } cases[] = {
        {CannedReply{401, "no", "text/plain"}, "HTTP Error 401"},
        {CannedReply{403, "no", "text/plain"}, "HTTP Error 403"},
        {CannedReply{404, "", "text/plain"}, "Not Found (404): " + server.url("/api/v3/user/repos").toString()},
        {CannedReply{500, "down", "text/plain"}, "HTTP Error 500"},
        {CannedReply::json("{not json"), "Cannot parse JSON in server response"},
    };
    for (const auto& c : cases) {
        answer = c.reply;
        answer.delayMs = 300;
        QSignalSpy loaded(&list, &AccountRepositoriesController::loaded);
        list.setAccount(account);
        EXPECT_EQ(list.fallbackView->titleLabel()->text(), "Loading repositories...");
        EXPECT_TRUE(shownOnTop());
        ASSERT_TRUE(loaded.wait(15000));
        EXPECT_EQ(list.fallbackView->titleLabel()->text(), "Unable to load repositories.");
        EXPECT_EQ(list.fallbackView->subtitleLabel()->text(), c.text);
        EXPECT_TRUE(shownOnTop()) << c.text.toStdString();
    }
}

TEST_F(AccountRepositoriesTest, TheLastAccountSetWinsOverASlowerEarlierLoad)
{
    ListingServer slow;
    slow.pages = 1;
    slow.delayMs = 600;
    slow.prefix = "slow";
    ListingServer quick;
    quick.pages = 1;
    quick.prefix = "quick";
    AccountRepositoriesController list;
    // Started and not waited for: with its 600 ms delay this load is meant to be under way when
    // the second account is set.
    list.setAccount(slow.account("ann"));
    ASSERT_TRUE(load(list, quick.account("bob")));
    // Let the slow load end, stopped before or during its request, and hand over what it has.
    ASSERT_TRUE(krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1)));
    // Results handed to this thread wait as posted events. Without this call a late overwrite by
    // the slow load could go unseen.
    QCoreApplication::sendPostedEvents();
    // Zero when the load was stopped before it sent anything.
    EXPECT_LE(slow.listingRequests(), 1);
    ASSERT_FALSE(list.allRepositories().isEmpty());
    for (const GitServiceRepository& repository : list.allRepositories())
        EXPECT_TRUE(repository.name.startsWith("quick"));
}

TEST_F(AccountRepositoriesTest, OwnersGroupInPlainTextOrderAndTheFilterMatchesNameOrOwner)
{
    const QList<GitServiceRepository> repositories{listedRepository("beta", "one"), listedRepository("Zeta", "two"),
                                                   listedRepository("alpha", "three"), listedRepository("Beta", "four"),
                                                   listedRepository("beta", "five")};
    const auto titles = [](const QList<RemoteRepositoryItem>& items) {
        QStringList list;
        for (const RemoteRepositoryItem& item : items)
            list << (item.group ? "[" + *item.group + "]" : item.repository->name);
        return list;
    };
    struct Case {
        QString filter;
        bool starred;
        QStringList rows;
    };
    // Capitals sort before small letters, so Beta, Zeta, alpha and beta are four groups, and one
    // stays before five as in the input. A blank filter counts as none. With starred set there are
    // no headers and the input order stays; two and four have no e and match by their owners Zeta
    // and Beta.
    for (const Case& c : {Case{"", false, {"[Beta]", "four", "[Zeta]", "two", "[alpha]", "three", "[beta]", "one", "five"}},
                          Case{"   ", false, {"[Beta]", "four", "[Zeta]", "two", "[alpha]", "three", "[beta]", "one", "five"}},
                          Case{"BET", false, {"[Beta]", "four", "[beta]", "one", "five"}},
                          Case{"hre", false, {"[alpha]", "three"}},
                          Case{"e", true, {"one", "two", "three", "four", "five"}}}) {
        EXPECT_EQ(titles(RemoteRepositoryItems::build(repositories, c.filter, c.starred)), c.rows) << c.filter.toStdString();
    }
}

TEST_F(AccountRepositoriesTest, EachOwnerAvatarIsDownloadedOncePerLoad)
{
    RecordingServer server([](const RecordedRequest& request) {
        if (request.path != QStringLiteral("/a.png"))
            return CannedReply::json(R"({"message":"Not Found"})", 404);
        return pictureReply(Qt::red);
    });
    const QUrl avatar = server.url("/a.png");
    const QUrl missing = server.url("/none.png");
    const auto requestedPaths = [&server] {
        QStringList paths;
        for (const RecordedRequest& request : server.requests())
            paths << request.path;
        paths.sort();
        return paths;
    };
    UrlImageLoader avatars;
    QSignalSpy ready(&avatars, &UrlImageLoader::imageReady);
    QStringList expected;
    // The second round follows a clear, as a new load of the list does.
    for (int round = 1; round <= 2; ++round) {
        // The first call for an address returns nothing and starts its download; repeats while it
        // runs start no second one. The ftp address is absent from the expected requests.
        for (const QUrl& url : {avatar, missing, avatar, missing, QUrl("ftp://127.0.0.1/a.png")})
            EXPECT_FALSE(avatars.image(url)) << url.toString().toStdString();
        ASSERT_TRUE(waitFor([&] { return ready.count() == round; }));
        EXPECT_EQ(ready.last().at(0).toUrl(), avatar);
        ASSERT_TRUE(avatars.image(avatar));
        EXPECT_EQ(avatars.image(avatar)->pixelColor(0, 0), QColor(Qt::red));
        EXPECT_FALSE(avatars.image(missing)); // not asked for again
        // The server keeps its records over both rounds: two paths after the first, and each of
        // them twice after the second.
        expected << "/a.png" << "/none.png";
        expected.sort();
        // The request for the missing picture may be recorded after the other one is ready, so it
        // is waited for.
        ASSERT_TRUE(waitFor([&] { return server.requests().size() == expected.size(); }));
        EXPECT_EQ(requestedPaths(), expected);
        // Clearing forgets the failed address as well as the picture, which is why the next round
        // expects both requests again.
        avatars.clear();
    }
}

// A list that is slow to come has Cancel, which closes its request; the switches stay free, and
// closing the view closes the request of the load it left running.
TEST_F(AccountRepositoriesTest, ASlowListCanBeCancelledAndClosingTheViewClosesItsRequest)
{
    RecordingServer server([](const RecordedRequest& request) {
        CannedReply reply = CannedReply::json("[]");
        // These two listings are held back by the server, so a connection stays open until the
        // client closes it.
        reply.stall = request.path.endsWith("/user/repos") || request.path.endsWith("/user/starred");
        return reply;
    });
    PrivateAccessTokenAuthentication(server.url(), "ann", Secret("t")).save();
    const AccountPtr account = Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                               server.url(), std::nullopt, "ann", std::nullopt);
    // Held by pointer so that the view can be destroyed halfway through the test, with a request
    // still open.
    auto list = std::make_unique<AccountRepositoriesController>();
    list->resize(500, 400);
    list->show();
    list->setAccount(account);
    ASSERT_TRUE(waitFor([&] { return server.openConnections() == 1; }));
    EXPECT_EQ(list->fallbackView->titleLabel()->text(), "Loading repositories...");
    QPushButton* button = list->fallbackView->button();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Cancel");
    EXPECT_TRUE(list->userRepositoriesRadioButton->isEnabled());
    EXPECT_TRUE(list->starredRadioButton->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(list->fallbackView->titleLabel()->text(), "Loading was cancelled.");
    EXPECT_EQ(button->text(), "Retry");
    EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }));

    // Retry, then the other list: its request takes the place of the first.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return server.openConnections() == 1; }));
    QTest::mouseClick(list->starredRadioButton, Qt::LeftButton);
    // The first load, its retry and the starred list make three requests. One open connection
    // means that the retry's has been closed.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 3 && server.openConnections() == 1; }));
    EXPECT_TRUE(server.requests().back().path.endsWith("/user/starred"));

    list.reset();
    EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
    // A worker still waiting for the stalled reply would keep the pool busy past the ten seconds.
    EXPECT_TRUE(krel::WorkerPool::shared().waitUntilIdle(std::chrono::seconds(10)));
}

} // namespace
} // namespace krel::test
