/*
 * Checks the REST connection, its credentials and the GitHub service on top of it against a
 * recording server on this machine. A test gives the server a handler with canned replies, sends
 * requests through a connection or a service, and then looks either at what the server recorded or
 * at the error that came back. The request calls return only with their result, so a test can read
 * the server's last record straight afterwards. Two tests are tables of cases that share one
 * server, and a third maps the requested path to a reply.
 */
#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Authentication/GitHubAccessTokenAuthentication.h"
#include "Hosting/Authentication/GitLabPrivateAccessTokenAuthentication.h"
#include "Hosting/Rest/RestServiceBase.h"
#include "Hosting/Services/GitHub/GitHubService.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingServer.h"

#include <QTcpServer>

namespace krel::test {

namespace {

class RestConnection : public HostingTest { };

RecordingServer::Handler answerOk()
{
    return [](const RecordedRequest&) { return CannedReply::json(R"({"ok":true})"); };
}

TEST_F(RestConnection, RequestsCarryMethodPathQueryAndBodyAsBuilt)
{
    RecordingServer server(answerOk());
    RestServiceConnection connection(server.url("/api"));
    // One request as the caller builds it, next to what the server must have received. An empty
    // contentType stands for a header that was not sent, since the comparison below turns an
    // absent one into an empty string.
    struct Case {
        ApiRequest request;
        QByteArray method, path, query, body, contentType;
    };
    // GET and DELETE parameters go into the query, POST and PUT parameters into the form body.
    // When a JSON body is given too, it is sent and the parameters are left out, as the "ignored"
    // one shows. A path without a leading slash is still joined to "/api" with one.
    const QList<Case> cases {
        { { HttpMethod::GET, "/user/repos", { { "page", "2" } }, {} }, "GET", "/api/user/repos", "page=2", "", "" },
        { { HttpMethod::GET, "user", {}, {} }, "GET", "/api/user", "", "", "" },
        // Form fields travel in the body only; "+" and "&" arrive as typed.
        { { HttpMethod::POST, "/token", { { "code", "a+b&c" }, { "state", "s t" } }, {} }, "POST", "/api/token", "",
            "code=a%2Bb%26c&state=s%20t", "application/x-www-form-urlencoded; charset=utf-8" },
        { { HttpMethod::POST, "/items", { { "ignored", "1" } }, QJsonObject { { "title", "x" } } }, "POST",
            "/api/items", "", R"({"title":"x"})", "application/json; charset=utf-8" },
        { { HttpMethod::PUT, "/items/1", { { "a", "1" } }, {} }, "PUT", "/api/items/1", "", "a=1",
            "application/x-www-form-urlencoded; charset=utf-8" },
        { { HttpMethod::DELETE, "/items/1", { { "force", "true" } }, {} }, "DELETE", "/api/items/1", "force=true", "",
            "" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(connection.jsonRequest(c.request).ok()) << c.path.toStdString();
        // The server records a request before it sends the reply, so once jsonRequest has
        // returned, the last record is the one for this case.
        const RecordedRequest recorded = server.requests().last();
        EXPECT_EQ(recorded.method, c.method);
        EXPECT_EQ(recorded.path, QString::fromLatin1(c.path));
        EXPECT_EQ(recorded.query.toString(QUrl::FullyEncoded).toLatin1(), c.query) << c.path.toStdString();
        EXPECT_EQ(recorded.body, c.body) << c.path.toStdString();
        EXPECT_EQ(recorded.header("Content-Type").value_or(""), c.contentType) << c.path.toStdString();
        EXPECT_TRUE(recorded.header("User-Agent").has_value());
        EXPECT_EQ(recorded.header("Accept"), "application/json; charset=utf-8");
    }
    // A plain request does not ask for JSON.
    ASSERT_TRUE(connection.request({ HttpMethod::GET, "/raw", {}, {} }, false).ok());
    EXPECT_FALSE(server.requests().last().header("Accept").has_value());
}

TEST_F(RestConnection, EachCredentialWritesItsHeader)
{
    RecordingServer server(answerOk());
    const Secret token("s3cret");
    struct Case {
        const char* name;
        std::shared_ptr<RestServiceAuthentication> authentication;
        QByteArray header;
        std::optional<QByteArray> value;
    };
    // The same token is written in a different form by each scheme. The e-mail case has both an
    // address and a user name, and the address must win. Basic authentication without a user name
    // must write no header at all, which the nullopt stands for.
    const QList<Case> cases {
        { "bearer", std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token),
            "Authorization", "Bearer s3cret" },
        { "github", std::make_shared<GitHubAccessTokenAuthentication>(std::nullopt, std::nullopt, token),
            "Authorization", "token s3cret" },
        { "gitlab", std::make_shared<GitLabPrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token),
            "Private-Token", "s3cret" },
        { "basic", std::make_shared<BasicAuthentication>(std::nullopt, "alice", token), "Authorization",
            "Basic " + QByteArray("alice:s3cret").toBase64() },
        { "bitbucket e-mail",
            std::make_shared<BitbucketBasicAuthentication>("alice@example.com", std::nullopt, "alice", token),
            "Authorization", "Basic " + QByteArray("alice@example.com:s3cret").toBase64() },
        { "basic without user", std::make_shared<BasicAuthentication>(std::nullopt, std::nullopt, token),
            "Authorization", std::nullopt },
    };
    for (const Case& c : cases) {
        RestServiceConnection connection(server.url(), c.authentication);
        ASSERT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/user", {}, {} }).ok()) << c.name;
        // Both sides are optionals: nullopt matches only a header that is absent, not one that is
        // present and empty.
        EXPECT_EQ(server.requests().last().header(c.header), c.value) << c.name;
    }
}

TEST_F(RestConnection, StatusesBecomeTheirErrors)
{
    RecordingServer server([](const RecordedRequest& request) {
        // The path picks the reply: "/401json" becomes "401json". A path that matches none of the
        // names below gets status 200 with an empty JSON object.
        const QString code = request.path.mid(1);
        if (code == "204")
            return CannedReply { 204, "", "" };
        if (code == "401json")
            return CannedReply::json(R"({"message":"Bad credentials"})", 401);
        if (code == "401html")
            return CannedReply { 401, "<html>no</html>", "text/html" };
        if (code == "403")
            return CannedReply::json(R"({"message":"API rate limit exceeded"})", 403);
        if (code == "404")
            return CannedReply::json(R"({"message":"Not Found"})", 404);
        if (code == "429")
            return CannedReply { 429, "slow down", "text/plain" };
        if (code == "502")
            return CannedReply { 502, "<html>Bad Gateway</html>", "text/html" };
        if (code == "malformed")
            return CannedReply::json("{\"user\":");
        if (code == "malformed500")
            return CannedReply::json("{oops", 500);
        return CannedReply::json("{}");
    });
    auto service = std::make_shared<GitHubService>(std::make_shared<RestServiceConnection>(server.url()), false);
    // Folds a result into one string, so that the table can hold successes and error texts in the
    // same column.
    const auto text = [&](const QString& path) {
        const auto result = service->requestJsonObject({ HttpMethod::GET, path, {}, {} });
        return result.ok() ? QStringLiteral("ok") : result.error().description();
    };
    // The connection takes a 204 without a body as a success, while the first case below expects
    // requestJsonObject to fail on the same reply, because it needs an object to parse.
    EXPECT_TRUE(service->connection().request({ HttpMethod::GET, "/204", {}, {} }, true).ok());
    // A readable JSON message is shown as GitHub's words, except for 404, which names the address
    // instead. A body of another type falls back to the bare status. A reply that claims to be
    // JSON but does not parse is reported as a parse error even with status 500.
    const QList<std::pair<QString, QString>> cases {
        { "/204", "Cannot parse JSON in server response" },
        { "/401json", "GitHub error: Bad credentials" },
        { "/401html", "HTTP Error 401" },
        { "/403", "GitHub error: API rate limit exceeded" },
        { "/404", "Not Found (404): " + server.url("/404").toString() },
        { "/429", "HTTP Error 429" },
        { "/502", "HTTP Error 502" },
        { "/malformed", "Cannot parse JSON in server response" },
        { "/malformed500", "Cannot parse JSON in server response" },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(text(path), expected) << path.toStdString();

    // Without a service's own mapping a JSON error document still reads as the server's words.
    const auto base = std::make_shared<RestServiceBase>(std::make_shared<RestServiceConnection>(server.url()));
    const auto raw = base->requestJsonObject({ HttpMethod::GET, "/401json", {}, {} });
    ASSERT_FALSE(raw.ok());
    EXPECT_EQ(raw.error().kind(), RestServiceError::Kind::remoteServiceJsonError);
    EXPECT_EQ(raw.error().description(), "Bad credentials");
}

TEST_F(RestConnection, UnreachableAndStalledServersFailAndTricklesComplete)
{
    int closedPort = 0;
    {
        // Listening and closing again yields a port that was free a moment ago. The probe has to
        // leave its scope before the request, or it would accept the connection and the refusal
        // could not be seen.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    RestServiceConnection refused(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
    const auto noServer = refused.jsonRequest({ HttpMethod::GET, "/user", {}, {} });
    ASSERT_FALSE(noServer.ok());
    EXPECT_EQ(noServer.error().description(), "Could not connect to server");

    RecordingServer server([](const RecordedRequest& request) {
        CannedReply reply = CannedReply::json(R"({"login":"alice","padding":"................"})");
        if (request.path == "/stall")
            reply.stall = true;
        if (request.path == "/trickle") {
            // Longer in total than the timeout, but never silent for that long.
            reply.trickleChunks = 6;
            // Six pieces have five gaps between them, 5 × 400 = 2000 ms in all. The case needs a
            // client timeout between 400 and 2000 ms, and one that starts again whenever data
            // arrives.
            reply.trickleGapMs = 400;
        }
        if (request.path == "/late")
            reply.delayMs = 300;
        return reply;
    });
    RestServiceConnection connection(server.url());
    // The status line and headers do arrive here, so the timeout has to cover the wait for the
    // body too, not just the wait for a first answer.
    const auto stalled = connection.jsonRequest({ HttpMethod::GET, "/stall", {}, {} });
    ASSERT_FALSE(stalled.ok());
    EXPECT_EQ(stalled.error().description(), "The server did not answer in time");
    const auto trickled = connection.jsonRequest({ HttpMethod::GET, "/trickle", {}, {} });
    ASSERT_TRUE(trickled.ok()) << trickled.error().description().toStdString();
    EXPECT_EQ(trickled.value().json.toObject().value("login").toString(), "alice");
    // Nothing at all is sent for the first 300 ms, which must still be within the timeout.
    EXPECT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/late", {}, {} }).ok());
}

TEST_F(RestConnection, DecodersNameWhatDidNotParse)
{
    RecordingServer server([](const RecordedRequest& request) {
        // Both replies are valid JSON, so the failures below come from decoding and not from
        // parsing: an array where an object is needed, a number where the login should be text,
        // and an object where an array is needed.
        return CannedReply::json(request.path == "/array" ? "[1,2]" : R"({"login":3})");
    });
    auto service = std::make_shared<GitHubService>(std::make_shared<RestServiceConnection>(server.url()), false);
    const auto notObject = service->getObject<User>("/array", &GitHubService::decodeUser, "User");
    EXPECT_EQ(notObject.error().description(), "Parse Error: The result is not a json object. Contact support");
    const auto badUser = service->getObject<User>("/object", &GitHubService::decodeUser, "User");
    EXPECT_EQ(badUser.error().description(), "Parse Error: User json. Contact support");
    const auto notArray = RestServiceBase::decodeArray<GitServiceRepository>(
        service->requestJsonObject({ HttpMethod::GET, "/object", {}, {} }), &GitHubService::decodeRepository);
    EXPECT_EQ(notArray.error().description(), "Parse Error: The result is not a json array. Contact support");
    // Without an argument the error has its default text; a given text replaces it whole.
    EXPECT_EQ(RestServiceError::alreadyExists().description(), "Already exists");
    EXPECT_EQ(RestServiceError::alreadyExists("Taken").description(), "Taken");
    EXPECT_EQ(RestServiceError::insufficientScope("api").description(), "Required privileges: api");
}

} // namespace

} // namespace krel::test
