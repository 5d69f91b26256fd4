/*
 * Runs the hosting service clients against a local RecordingServer and checks both directions of
 * the traffic: the paths and queries that the clients send, and the users, repositories,
 * notifications and error texts that they make from canned JSON. A test installs a handler that
 * picks a reply by path or page, builds a service on the server's address with serviceOn, calls
 * it, and then reads back the recorded requests. The server keeps one record for the whole test,
 * so checks of position or count depend on what ran before. Handlers capture the test's locals by
 * reference, so a variable changed between calls changes the next answer.
 */
#include "Hosting/Services/Bitbucket/BitbucketService.h"
#include "Hosting/Services/BitbucketServer/BitbucketServerService.h"
#include "Hosting/Services/GitHub/GitHubService.h"
#include "Hosting/Services/GitLab/GitLabService.h"
#include "Hosting/Services/Gitea/GiteaService.h"
#include "support/LogCapture.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingServer.h"

namespace krel::test {

namespace {

class HostingServices : public HostingTest { };

// Wraps the server's address in a new connection for each call, so services in one test share the
// server and its request record but no connection. Further arguments follow the connection into
// the constructor, such as the bool that moves GitHub from /user to /api/v3/user.
template <class Service, class... Args> std::shared_ptr<Service> serviceOn(const RecordingServer& server, Args... args)
{
    return std::make_shared<Service>(std::make_shared<RestServiceConnection>(server.url()), args...);
}

// Keeps the listing's order, so comparing the result with a QStringList checks the sequence as
// well as the content.
QStringList names(const QList<GitServiceRepository>& repositories)
{
    QStringList result;
    for (const auto& repository : repositories)
        result << repository.name;
    return result;
}

// Numbered listings: 30 elements with one undecodable still ask for page 2; 29 end the listing;
// a failed page is asked again.
TEST_F(HostingServices, NumberedPagesEndOnTheRawCountAndRetryAFailedPage)
{
    // Shared by reference with every handler that pages() builds; it counts the requests for page
    // 2 since the last reset.
    int pageTwoAnswers = 0;
    // Page 1: 30 elements, one of them undecodable; page 2 fails once, then holds 29.
    const auto pages = [&](const std::function<QJsonObject(const QString&)>& element) {
        // The element builder is captured by value because the handler outlives the call to
        // pages(), while the counter stays a reference to the test's local.
        return [&, element](const RecordedRequest& request) {
            const int page = request.query.queryItemValue("page").toInt();
            if (page == 1) {
                QJsonArray array = repositoryArray(30, element);
                // Has a name but no clone addresses or owner, so it is dropped in decoding: 30 raw
                // elements give 29 repositories. A pager that compared the decoded 29 with the
                // page size of 30 would stop here and lose page 2.
                array[4] = QJsonObject { { "name", "incomplete" } };
                return CannedReply::json(jsonText(array));
            }
            // The post-increment lets only the first request for page 2 fail: the counter reads 0
            // and gives the 502, then reads 1 and falls through to the good page. Testing the page
            // first keeps other pages from using up the failure.
            if (page == 2 && pageTwoAnswers++ == 0)
                return CannedReply { 502, "<html></html>", "text/html" };
            // Numbering goes on from 30, so the first name on page 2 is repo30. The 29 elements
            // are one short of the page size, which is what ends the listing.
            return CannedReply::json(jsonText(repositoryArray(29, element, 30)));
        };
    };
    // GitLab's layout has its own keys for the clone addresses and a nested namespace, so its rows
    // need another element builder than the GitHub and Gitea rows.
    const auto gitLabProject = [](const QString& name) {
        return QJsonObject { { "name", name }, { "ssh_url_to_repo", "git@gitlab.example:g/" + name + ".git" },
            { "http_url_to_repo", "https://gitlab.example/g/" + name + ".git" },
            { "namespace", QJsonObject { { "name", "g" } } } };
    };
    // The services need the server's address, so it has to exist before the case list; this first
    // handler is replaced at the start of each case.
    RecordingServer server(pages(gitHubRepositoryJson));
    struct Case {
        const char* name;
        // Only the pager is kept. The shared_ptr returned by serviceOn is a temporary that is gone
        // once the list is built, so the pager must work without the caller holding the service.
        std::shared_ptr<Paged<GitServiceRepository>> pager;
        QString path;
        // The query key that carries the page size: limit for Gitea, per_page for the other rows.
        QString sizeKey;
        // The filter key that the query must carry, or empty when neither membership nor starred
        // may appear.
        QString extra;
    };
    const QList<Case> cases {
        { "github", serviceOn<GitHubService>(server, false)->userRepositories(), "/user/repos", "per_page", "" },
        { "github starred", serviceOn<GitHubService>(server, false)->starredRepositories(), "/user/starred", "per_page",
            "" },
        { "enterprise", serviceOn<GitHubService>(server, true)->userRepositories(), "/api/v3/user/repos", "per_page",
            "" },
        { "gitea", serviceOn<GiteaService>(server)->userRepositories(), "/api/v1/user/repos", "limit", "" },
        { "gitlab", serviceOn<GitLabService>(server, false)->userRepositories(), "/api/v4/projects", "per_page",
            "membership" },
        { "gitlab server", serviceOn<GitLabService>(server, true)->userRepositories(), "/api/v4/projects", "per_page",
            "" },
        { "gitlab starred", serviceOn<GitLabService>(server, true)->starredRepositories(), "/api/v4/projects",
            "per_page", "starred" },
    };
    for (const Case& c : cases) {
        // Without this reset only the first case would meet the 502, and the check for a failed
        // page would break in the second.
        pageTwoAnswers = 0;
        // Both arms are wrapped in std::function to give the conditional one common type. The
        // prefix matches all three GitLab rows, including the starred one.
        server.setHandler(pages(
            QString(c.name).startsWith("gitlab") ? std::function(gitLabProject) : std::function(gitHubRepositoryJson)));
        // The record holds the requests of earlier cases too; mid(before) later cuts it down to
        // this case's own.
        const auto before = server.requests().size();
        const auto first = c.pager->next();
        ASSERT_TRUE(first.ok()) << c.name;
        EXPECT_EQ(first.value().size(), 29) << c.name;
        // With 29 decoded repositories in hand, this holds only if the pager looked at the raw
        // count of 30.
        EXPECT_TRUE(c.pager->hasNext()) << c.name;
        const auto failed = c.pager->next();
        ASSERT_FALSE(failed.ok()) << c.name;
        // The 502 carries HTML instead of JSON, so the text falls back to the status code.
        EXPECT_EQ(failed.error().description(), "HTTP Error 502");
        // A failure must leave the pager where it was; otherwise the next call would skip page 2
        // or report the end.
        EXPECT_TRUE(c.pager->hasNext());
        const auto second = c.pager->next();
        ASSERT_TRUE(second.ok()) << c.name;
        ASSERT_EQ(second.value().size(), 29) << c.name;
        EXPECT_EQ(second.value().first().name, "repo30");
        EXPECT_FALSE(c.pager->hasNext()) << c.name;

        const auto requests = server.requests().mid(before);
        ASSERT_EQ(requests.size(), 3) << c.name;
        // Page 2 appears twice because the failed request is repeated with the same number instead
        // of moving on to 3.
        const QList<int> asked { 1, 2, 2 };
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(requests[i].path, c.path) << c.name;
            EXPECT_EQ(requests[i].query.queryItemValue("page").toInt(), asked[i]) << c.name;
            EXPECT_EQ(requests[i].query.queryItemValue(c.sizeKey), "30") << c.name;
            // Comparing presence with a bool checks both directions: the membership row must have
            // the key, and the other rows must not.
            EXPECT_EQ(requests[i].query.hasQueryItem("membership"), c.extra == "membership") << c.name;
            EXPECT_EQ(requests[i].query.hasQueryItem("starred"), c.extra == "starred") << c.name;
        }
    }
}

TEST_F(HostingServices, UsersDecodeFromEachServicesLayout)
{
    // The path alone picks the reply, and an unlisted path gets a 500, so a client that asks at
    // the wrong address fails instead of decoding another service's user.
    RecordingServer server([](const RecordedRequest& request) {
        if (request.path == "/user" || request.path == "/api/v3/user")
            return CannedReply::json(R"({"login":"alice","avatar_url":"https://a.example/alice.png",
                                          "html_url":"https://github.com/alice","name":"Alice A."})");
        if (request.path == "/api/v4/user")
            return CannedReply::json(R"({"username":"bob"})");
        if (request.path == "/api/v1/user")
            return CannedReply::json(R"({"login":"carol","avatar_url":"https://g.example/c.png"})");
        if (request.path == "/2.0/user")
            return CannedReply::json(R"({"username":"dave","display_name":"Dave",
                                          "links":{"avatar":{"href":"https://b.example/d.png"}}})");
        // Bitbucket Server needs two requests. This one names the user in a percent-encoded
        // header, where alice%40corp stands for alice@corp; the second must then ask for
        // alice_corp, the only user path answered below.
        if (request.path == "/rest/api/1.0/application-properties")
            return CannedReply { 200, "{}", "application/json", { { "X-AUSERNAME", "alice%40corp" } } };
        if (request.path == "/rest/api/1.0/users/alice_corp")
            return CannedReply::json(R"({"name":"alice_corp","displayName":"Alice",
                                          "links":{"self":[{"href":"https://bbs.example/users/alice_corp"}]}})");
        return CannedReply::json("{}", 500);
    });
    const QUrl root = server.url();
    const auto github = serviceOn<GitHubService>(server, false)->user();
    ASSERT_TRUE(github.ok());
    EXPECT_EQ(github.value(),
        (User { "alice", "Alice A.", QUrl("https://a.example/alice.png"), QUrl("https://github.com/alice") }));
    // Same reply as for the public service; what differs is the /api/v3 prefix in the request.
    EXPECT_EQ(serviceOn<GitHubService>(server, true)->user().value().username, "alice");
    // GitLab leaves absent fields empty. Gitea, in the next check, fills the display name from the
    // login when no name is sent.
    EXPECT_EQ(serviceOn<GitLabService>(server, false)->user().value(), (User { "bob", {}, {}, {} }));
    // The reply has no page address either, so the expected one is built from the server's root
    // and the login: root + /carol.
    EXPECT_EQ(serviceOn<GiteaService>(server)->user().value(),
        (User { "carol", "carol", QUrl("https://g.example/c.png"), QUrl(root.toString() + "/carol") }));
    EXPECT_EQ(serviceOn<BitbucketService>(server)->user().value(),
        (User { "dave", "Dave", QUrl("https://b.example/d.png"), {} }));
    const auto bbs = serviceOn<BitbucketServerService>(server)->user();
    ASSERT_TRUE(bbs.ok()) << bbs.error().description().toStdString();
    // The fields come from two sources: the avatar address is built from the server's root and the
    // user name, while the page address is taken from links.self in the reply.
    EXPECT_EQ(bbs.value(),
        (User { "alice_corp", "Alice", QUrl(root.toString() + "/users/alice_corp/avatar.png"),
            QUrl("https://bbs.example/users/alice_corp") }));
    EXPECT_EQ(server.requests().last().path, "/rest/api/1.0/users/alice_corp");
}

TEST_F(HostingServices, ErrorBodiesBecomeEachServicesTexts)
{
    // The handler reads this variable at the time of each request, so assigning a row's body
    // before user() is enough to change the reply. The status stays 401.
    QByteArray body;
    RecordingServer server([&](const RecordedRequest&) { return CannedReply::json(body, 401); });
    struct Case {
        std::shared_ptr<GitRestService> service;
        QByteArray body;
        QString text;
    };
    // One GitLab and one Bitbucket service each handle several rows, so the texts must depend on
    // the current reply and not on an earlier failure.
    const auto gitlab = serviceOn<GitLabService>(server, false);
    const auto bitbucket = serviceOn<BitbucketService>(server);
    // The GitLab rows fix an order of preference: message wins over error; insufficient_scope
    // reports the scope, or nothing after the colon when it is absent; otherwise error_description
    // wins over the bare error. A body that is no JSON object, such as [1], is quoted as it came.
    const QList<Case> cases {
        { serviceOn<GitHubService>(server, false), R"({"message":"Bad credentials"})",
            "GitHub error: Bad credentials" },
        { serviceOn<GitHubService>(server, false), R"([1])", "The server answered: [1]" },
        { serviceOn<GiteaService>(server), R"({"message":"token is required"})", "Gitea error: token is required" },
        { gitlab, R"({"message":"401 Unauthorized","error":"x"})", "GitLab error: 401 Unauthorized" },
        { gitlab, R"({"error":"insufficient_scope","scope":"api"})", "Required privileges: api" },
        { gitlab, R"({"error":"insufficient_scope"})", "Required privileges: " },
        { gitlab, R"({"error":"invalid_token","error_description":"Token expired"})", "Token expired" },
        { gitlab, R"({"error":"invalid_token"})", "invalid_token" },
        { bitbucket, R"({"error":{"message":"Your credentials lack one or more required privilege scopes."}})",
            "Access to Bitbucket repositories requires 'read:workspace:bitbucket' scope" },
        { bitbucket, R"({"error":{"message":"Invalid"}})", "Bitbucket error: Invalid" },
        { serviceOn<BitbucketServerService>(server), R"({"error":{"message":"Denied"}})", "Bitbucket error: Denied" },
    };
    for (const Case& c : cases) {
        body = c.body;
        const auto result = c.service->user();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().description(), c.text) << c.body.toStdString();
    }
    // A Bitbucket Server whose answer names no user: the token is not valid.
    body = "{}";
    server.setHandler([](const RecordedRequest&) { return CannedReply::json("{}"); });
    EXPECT_EQ(serviceOn<BitbucketServerService>(server)->user().error().description(), "Error: Token is not valid");
}

TEST_F(HostingServices, NotificationsOfGitHubAndGitea)
{
    // The id is a QJsonValue so that a row can send it as a string, as the GitHub rows do, or as a
    // number, as Gitea's 17 and 18 do.
    const auto notification = [](const QJsonValue& id, const QString& type, const QString& url, const QString& date) {
        return QJsonObject { { "id", id }, { "unread", true }, { "updated_at", date },
            { "subject", QJsonObject { { "title", "Fix it" }, { "url", url }, { "type", type } } },
            { "repository",
                QJsonObject { { "full_name", "alice/repo" },
                    { "owner", QJsonObject { { "avatar_url", "https://a.example/a.png" } } } } } };
    };
    RecordingServer server([&](const RecordedRequest& request) {
        // Of these four, entries 1 and 3 must come through. Entry 2 is a Release and entry 4 has a
        // date without a zone; each is dropped with a warning and does not fail the page.
        if (request.path == "/notifications")
            return CannedReply::json(jsonText(QJsonArray {
                notification(
                    "1", "PullRequest", "https://api.github.com/repos/alice/repo/pulls/7", "2024-05-01T10:00:00Z"),
                notification(
                    "2", "Release", "https://api.github.com/repos/alice/repo/releases/1", "2024-05-01T10:00:00Z"),
                notification(
                    "3", "Commit", "https://ghe.example/api/v3/repos/alice/repo/commits/abc", "2024-05-01T10:00:00Z"),
                notification("4", "Issue", "https://api.github.com/repos/alice/repo/issues/12", "2024-05-01T10:00:00"),
            }));
        // Answers Gitea's request, as only GitHub's path is tested above. Just the first entry may
        // survive: the second sends its id as a string, and the third is about a repository, with
        // no number at the end of its address.
        return CannedReply::json(jsonText(QJsonArray {
            notification(
                17, "Pull", "https://gitea.example/api/v1/repos/alice/repo/pulls/5", "2024-05-01T12:00:00+02:00"),
            notification(
                "17", "Issue", "https://gitea.example/api/v1/repos/alice/repo/issues/5", "2024-05-01T12:00:00Z"),
            notification(18, "Repository", "https://gitea.example/api/v1/repos/alice/repo", "2024-05-01T12:00:00Z"),
        }));
    });
    // Has to be in place before the first next(), because the warnings are logged while a page is
    // decoded.
    LogCapture log(LogLevel::Warning);
    const auto github = serviceOn<GitHubService>(server, false)->notifications();
    const auto page = github->next();
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page.value().size(), 2);
    // The API address becomes the web address: api.github.com turns into github.com, the repos
    // segment goes, and pulls/7 becomes pull/7.
    EXPECT_EQ(page.value()[0].targetUrl, QUrl("https://github.com/alice/repo/pull/7"));
    EXPECT_EQ(page.value()[0].targetId, "7");
    EXPECT_EQ(page.value()[0].targetType, GitServiceNotificationTargetType::pullRequest);
    EXPECT_EQ(page.value()[0].date, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
    // On an enterprise host the name stays, /api/v3/repos is removed, and commits becomes commit.
    EXPECT_EQ(page.value()[1].targetUrl, QUrl("https://ghe.example/alice/repo/commit/abc"));
    // Counted before the second next(), which decodes the same four entries again and would add to
    // the number.
    EXPECT_EQ(log.messages().count("Cannot parse RemoteServiceNotification"), 2);
    EXPECT_EQ(server.requests().last().query.toString(), "all=true");
    // The next page asks for the same list.
    EXPECT_EQ(github->next().value().size(), 2);
    EXPECT_EQ(server.requests().last().query.toString(), "all=true");

    const auto gitea = serviceOn<GiteaService>(server)->notifications()->next();
    ASSERT_TRUE(gitea.ok());
    ASSERT_EQ(gitea.value().size(), 1);
    EXPECT_EQ(gitea.value()[0].id, "17");
    EXPECT_EQ(gitea.value()[0].targetType, GitServiceNotificationTargetType::pullRequest);
    // Gitea's web address keeps the plural pulls, unlike GitHub's pull.
    EXPECT_EQ(gitea.value()[0].targetUrl, QUrl("https://gitea.example/alice/repo/pulls/5"));
    // Sent as 12:00 with an offset of +02:00, which is 10:00 UTC.
    EXPECT_EQ(gitea.value()[0].date, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(server.requests().last().path, "/api/v1/notifications");
}

TEST_F(HostingServices, BitbucketServerPagesByOffsetUntilAPageHasNoNextStart)
{
    const auto repository = [](const QString& name, const QString& key) {
        return QJsonObject { { "name", name }, { "project", QJsonObject { { "key", key } } },
            { "links",
                QJsonObject { { "clone",
                    QJsonArray { QJsonObject { { "name", "http" },
                                     { "href", "https://bbs.example/scm/" + key + "/" + name + ".git" } },
                        QJsonObject { { "name", "ssh" },
                            { "href", "ssh://git@bbs.example:7999/" + key + "/" + name + ".git" } } } } } } };
    };
    RecordingServer server([&](const RecordedRequest& request) {
        // A query without start also reads as 0 and gets the first page, which is why the exact
        // queries are checked at the end.
        const int start = request.query.queryItemValue("start").toInt();
        // The next start is 30 although the page holds three values, so the client must take the
        // offset from the reply and not add up what it received. The third value has no project or
        // links and is dropped.
        if (start == 0)
            return CannedReply::json(jsonText(QJsonObject { { "isLastPage", false }, { "nextPageStart", 30 },
                { "values",
                    QJsonArray { repository("one", "~ALICE"), repository("two", "PRJ"),
                        QJsonObject { { "name", "http-only" } } } } }));
        // Not the last page, yet no next start: the listing ends here.
        return CannedReply::json(
            jsonText(QJsonObject { { "isLastPage", false }, { "values", QJsonArray { repository("three", "PRJ") } } }));
    });
    const auto pager = serviceOn<BitbucketServerService>(server)->starredRepositories();
    const auto first = pager->next();
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(names(first.value()), (QStringList { "one", "two" }));
    // A project key with a leading tilde, ~ALICE, marks a personal project: the owner loses the
    // tilde and the avatar is looked up under /users. PRJ stays a project and goes under
    // /projects.
    EXPECT_EQ(first.value()[0].owner, "ALICE");
    EXPECT_EQ(first.value()[0].ownerAvatarUrl, server.url("/users/ALICE/avatar.png"));
    EXPECT_EQ(first.value()[1].ownerAvatarUrl, server.url("/projects/PRJ/avatar.png"));
    EXPECT_EQ(names(pager->next().value()), QStringList { "three" });
    EXPECT_FALSE(pager->hasNext());
    // Asking past the end gives an error and sends nothing, as the count of two requests below
    // confirms.
    EXPECT_EQ(pager->next().error().description(), "Paginator has no items");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].query.toString(), "start=0&limit=30");
    EXPECT_EQ(requests[1].query.toString(), "start=30&limit=30");
}

TEST_F(HostingServices, BitbucketCollectsEveryWorkspacePageAndSortsByName)
{
    const auto repository = [](const QString& name) {
        return QJsonObject { { "name", name },
            { "owner",
                QJsonObject { { "display_name", "Team" },
                    { "links",
                        QJsonObject { { "avatar", QJsonObject { { "href", "https://b.example/t.png" } } } } } } },
            { "links",
                QJsonObject { { "clone",
                    QJsonArray {
                        QJsonObject { { "name", "https" }, { "href", "https://bitbucket.org/t/" + name + ".git" } },
                        QJsonObject { { "name", "ssh" }, { "href", "git@bitbucket.org:t/" + name + ".git" } } } } } } };
    };
    RecordingServer server([](const RecordedRequest&) { return CannedReply::json("{}"); });
    // The workspaces' next page lives on the same server; hand its address out once it is known.
    const QString root = server.url().toString();
    server.setHandler([&](const RecordedRequest& request) {
        // The first request carries no page number. The second must come from following the next
        // link as it was handed out.
        if (request.path == "/2.0/workspaces" && !request.query.hasQueryItem("page"))
            return CannedReply::json(jsonText(QJsonObject {
                { "values",
                    QJsonArray { QJsonObject { { "uuid", "{1}" }, { "slug", "big" }, { "type", "workspace" } } } },
                { "next", root + "/2.0/workspaces?page=2" } }));
        // The entry without a uuid is logged and skipped, so no request for its repositories may
        // show up in the list below.
        if (request.path == "/2.0/workspaces")
            return CannedReply::json(jsonText(QJsonObject { { "values",
                QJsonArray { QJsonObject { { "uuid", "{2}" }, { "slug", "small" }, { "type", "workspace" } },
                    QJsonObject { { "slug", "no-uuid" }, { "type", "workspace" } } } } }));
        const int page = request.query.queryItemValue("page").toInt();
        if (request.path == "/2.0/repositories/big") {
            // Exactly 100: a second, empty page is read.
            QJsonArray values = page == 1 ? repositoryArray(100, repository) : QJsonArray();
            // Comes from the workspace that is read first, yet must sort behind the two names from
            // the second one.
            if (page == 1)
                values[0] = repository("beta");
            return CannedReply::json(jsonText(QJsonObject { { "size", 100 }, { "values", values } }));
        }
        // With only an ssh clone address left, gamma is dropped and logged, so this workspace adds
        // two repositories instead of three.
        QJsonObject noHttps = repository("gamma");
        noHttps["links"] = QJsonObject { { "clone",
            QJsonArray { QJsonObject { { "name", "ssh" }, { "href", "git@b:t/g.git" } } } } };
        return CannedReply::json(jsonText(QJsonObject {
            { "size", 3 }, { "values", QJsonArray { repository("Alpha"), repository("alpha2"), noHttps } } }));
    });
    LogCapture log(LogLevel::Error);
    const auto pager = serviceOn<BitbucketService>(server)->userRepositories();
    // A single next() walks all workspaces and their pages, so the pager is finished afterwards.
    const auto all = pager->next();
    ASSERT_TRUE(all.ok()) << all.error().description().toStdString();
    // 100 from big plus Alpha and alpha2 from small.
    EXPECT_EQ(all.value().size(), 102);
    EXPECT_EQ(names(all.value().mid(0, 3)), (QStringList { "Alpha", "alpha2", "beta" }));
    EXPECT_FALSE(pager->hasNext());
    EXPECT_TRUE(log.messages().contains("Failed to find name.https.href in bitbucket repository"));
    EXPECT_EQ(all.value()[0].gitSshUrl, "git@bitbucket.org:t/Alpha.git");
    EXPECT_TRUE(log.messages().contains("Failed to find uuid in bitbucket workspace"));
    QStringList asked;
    for (const auto& request : server.requests())
        asked << request.path + u'?' + request.query.toString();
    // The order shows the plan: all workspace pages first, then the repositories of one workspace
    // after another. The full page of 100 leads to a second request for big, while the 3 entries
    // of small do not.
    EXPECT_EQ(asked,
        (QStringList { "/2.0/workspaces?", "/2.0/workspaces?page=2", "/2.0/repositories/big?page=1&pagelen=100",
            "/2.0/repositories/big?page=2&pagelen=100", "/2.0/repositories/small?page=1&pagelen=100" }));

    // A page without "size" fails the whole listing.
    server.setHandler([](const RecordedRequest& request) {
        if (request.path == "/2.0/workspaces")
            return CannedReply::json(R"({"values":[{"uuid":"1","slug":"w","type":"workspace"}]})");
        // An empty list alone would be a valid, empty workspace; it is the absent size that must
        // turn it into an error.
        return CannedReply::json(R"({"values":[]})");
    });
    EXPECT_EQ(serviceOn<BitbucketService>(server)->userRepositories()->next().error().description(),
        "Parse Error: BitbucketRepositoriesResponse json. Contact support");
}

} // namespace

} // namespace krel::test
