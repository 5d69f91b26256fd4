/*
 * Checks where RestServiceConnection lets credentials go: through redirects, over plain http, to a
 * server whose certificate is not accepted, and into logs and error texts. Most of the work is
 * done by local RecordingServer objects, whose handlers send the redirects and errors and whose
 * recordings show what arrived. An empty recording proves that a request was stopped before it
 * reached the handler. One test changes the TLS defaults of the whole process and puts them back
 * before its final checks.
 */
#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Authentication/GitLabPrivateAccessTokenAuthentication.h"
#include "Hosting/Services/GitHub/GitHubService.h"
#include "support/LogCapture.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingServer.h"

namespace krel::test {

namespace {

class HostingSecurity : public HostingTest { };

TEST_F(HostingSecurity, CredentialsDoNotFollowARedirectToAnotherHost)
{
    // Declared before origin because origin's handler refers to it, so it is also destroyed after
    // it.
    RecordingServer elsewhere([](const RecordedRequest&) { return CannedReply::json(R"({"moved":true})"); });
    RecordingServer origin([&](const RecordedRequest& request) {
        if (request.path == "/away")
            return CannedReply { 302, "", "", { { "Location", elsewhere.url("/landed").toEncoded() } } };
        // The relative address keeps this redirect on the same server, in contrast to the absolute
        // one above.
        if (request.path == "/here")
            return CannedReply { 307, "", "", { { "Location", "/stay" } } };
        return CannedReply::json(R"({"stayed":true})");
    });
    // The two kinds of account send their token in different headers. A rule that dropped only
    // Authorization on a change of host would let Private-Token through.
    for (const QByteArray& header : { QByteArray("Authorization"), QByteArray("Private-Token") }) {
        // The first branch is converted to the base type by hand, since the conditional operator
        // finds no common type for pointers to two sibling classes.
        std::shared_ptr<RestServiceAuthentication> authentication = header == "Authorization"
            ? std::shared_ptr<RestServiceAuthentication>(
                std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, Secret("tok")))
            : std::make_shared<GitLabPrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, Secret("tok"));
        RestServiceConnection connection(origin.url(), authentication);
        const auto moved = connection.jsonRequest({ HttpMethod::GET, "/away", {}, {} });
        ASSERT_TRUE(moved.ok());
        EXPECT_TRUE(moved.value().json.toObject().value("moved").toBool());
        // Makes sure that the redirect was followed, so that the missing header below cannot come
        // from a request that was never made.
        ASSERT_FALSE(elsewhere.requests().isEmpty());
        EXPECT_FALSE(elsewhere.requests().last().header(header).has_value());
        // The same origin keeps them.
        ASSERT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/here", {}, {} }).ok());
        EXPECT_EQ(origin.requests().last().path, "/stay");
        EXPECT_TRUE(origin.requests().last().header(header).has_value());
    }
}

TEST_F(HostingSecurity, SeeOtherTurnsAPostIntoAPlainGet)
{
    RecordingServer server([](const RecordedRequest& request) {
        if (request.path == "/form")
            return CannedReply{303, "", "", {{"Location", "/result"}}};
        return CannedReply::json(R"({"done":true})");
    });
    RestServiceConnection connection(server.url());
    ASSERT_TRUE(connection.jsonRequest({HttpMethod::POST, "/form", {{"secret", "value"}}, {}}).ok());
    // The POST is recorded first and the request that follows the redirect last.
    const RecordedRequest followed = server.requests().last();
    EXPECT_EQ(followed.method, "GET");
    EXPECT_EQ(followed.path, "/result");
    EXPECT_TRUE(followed.body.isEmpty());
    // Without a body there is nothing for the header to describe, so it has to go together with
    // the form data.
    EXPECT_FALSE(followed.header("Content-Type").has_value());
}

TEST_F(HostingSecurity, CredentialsTravelOnlyOverHttpsOrToThisMachine)
{
    // Has to exist before the call, so that it captures what the call logs.
    LogCapture log;
    // Refused before any lookup or connection: the host does not even exist.
    RestServiceConnection plain(QUrl("http://git.example.invalid"),
        std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, Secret("tok")));
    const auto refused = plain.jsonRequest({ HttpMethod::GET, "/user", {}, {} });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().description(),
        "Credentials are sent only over https, not to 'http://git.example.invalid/user'");
    EXPECT_FALSE(log.messages().join('\n').contains("ms: GET"));

    EXPECT_TRUE(RestServiceConnection::carriesCredentialsSafely(QUrl("http://127.0.0.1:8080")));
    EXPECT_TRUE(RestServiceConnection::carriesCredentialsSafely(QUrl("http://[::1]/")));
    EXPECT_TRUE(RestServiceConnection::carriesCredentialsSafely(QUrl("https://git.example.com")));
    EXPECT_FALSE(RestServiceConnection::carriesCredentialsSafely(QUrl("http://10.0.0.1")));
    EXPECT_FALSE(RestServiceConnection::carriesCredentialsSafely(QUrl("ftp://127.0.0.1")));
}

TEST_F(HostingSecurity, ASelfSignedCertificateFailsTheCall)
{
    RecordingServer server(
        [](const RecordedRequest&) { return CannedReply::json("{}"); }, selfSignedServerConfiguration());
    // The client keeps its default TLS settings, which do not know this certificate. The handshake
    // fails before the request is sent, so the token never leaves and the server records nothing.
    RestServiceConnection connection(
        server.url(), std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, Secret("tok")));
    const auto result = connection.jsonRequest({ HttpMethod::GET, "/user", {}, {} });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), RestServiceError::Kind::couldNotConnectToServer);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HostingSecurity, HttpsNeverFallsBackToHttpOnARedirect)
{
    RecordingServer plain([](const RecordedRequest&) { return CannedReply::json("{}"); });
    const QSslConfiguration tls = selfSignedServerConfiguration();
    RecordingServer secure(
        [&](const RecordedRequest& request) {
            if (request.path == "/down")
                return CannedReply { 301, "", "", { { "Location", plain.url("/landed").toEncoded() } } };
            return CannedReply::json(R"({"secure":true})");
        },
        tls);
    // This certificate is trusted for the test only; the verification itself stays on.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    // Works on a copy, so that the original settings can be put back unchanged.
    QSslConfiguration trusting = original;
    trusting.addCaCertificate(tls.localCertificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    RestServiceConnection connection(
        secure.url(), std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, Secret("tok")));
    // Shows that the certificate is accepted now, so the failure of the next call comes from its
    // redirect and not from TLS.
    EXPECT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/fine", {}, {} }).ok());
    const auto downgraded = connection.jsonRequest({ HttpMethod::GET, "/down", {}, {} });
    // Put back before the ASSERT below, which could leave the test early and keep the added
    // certificate for later tests in this process.
    QSslConfiguration::setDefaultConfiguration(original);
    ASSERT_FALSE(downgraded.ok());
    EXPECT_EQ(downgraded.error().description(), "The server redirected to an address without https");
    EXPECT_TRUE(plain.requests().isEmpty());
}

TEST_F(HostingSecurity, TheTokenReachesNoLogLineOrErrorText)
{
    const QString token = "supersecrettoken123";
    // The paths cover different ways to fail: an error with a JSON message, an error with an HTML
    // page, and an array where an object is asked for.
    RecordingServer server([&](const RecordedRequest& request) {
        if (request.path == "/fail")
            return CannedReply::json(R"({"message":"Bad credentials"})", 401);
        if (request.path == "/html")
            return CannedReply { 500, "<html></html>", "text/html" };
        return CannedReply::json("[]");
    });
    // The most detailed level is captured, so that lines hidden in normal use are searched as
    // well.
    LogCapture log(LogLevel::Verbose);
    QStringList errors;
    for (const auto& authentication : QList<std::shared_ptr<RestServiceAuthentication>> {
             std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, Secret(token)),
             std::make_shared<BasicAuthentication>(std::nullopt, "alice", Secret(token)) }) {
        auto service = std::make_shared<GitHubService>(
            std::make_shared<RestServiceConnection>(server.url(), authentication), false);
        for (const QString path : { "/fail", "/html", "/ok", "/user" }) {
            const auto result = service->requestJsonObject({ HttpMethod::GET, path, { { "page", "1" } }, {} });
            if (!result.ok())
                errors << result.error().description();
        }
        // The error is read without asking ok() first. This relies on the call failing, as the
        // server answers the user request with an array.
        errors << service->user().error().description();
    }
    // An empty log would pass the search below without proving anything.
    ASSERT_FALSE(log.messages().isEmpty());
    const QString everything = log.messages().join('\n') + errors.join('\n');
    EXPECT_FALSE(everything.contains(token));
    // Basic authentication sends 'alice:' and the token in Base64, a form that the search for the
    // plain token would miss.
    EXPECT_FALSE(everything.contains(QByteArray(("alice:" + token).toUtf8()).toBase64()));

    QString printed;
    QDebug(&printed) << Secret(token);
    // QDebug puts a space after each item, which trimmed() takes off. The standard stream below
    // adds none.
    EXPECT_EQ(printed.trimmed(), "***");
    std::ostringstream stream;
    stream << Secret(token);
    EXPECT_EQ(stream.str(), "***");
}

} // namespace

} // namespace krel::test
