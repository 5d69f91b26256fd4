/*
 * Runs the loopback sign-in from both ends: a FakeService plays the authorisation page and the
 * token endpoint, and a RecordingBrowser plays the user's browser. The flow opens a page, the
 * browser loads it and is redirected to the flow's local port, and the flow then trades the code
 * for a token at the same fake server. The tests check that only the right path and state lead to
 * a trade, and that the port is closed after success and after cancelling. The GitHub test only
 * builds addresses and starts no flow.
 */
#include "Hosting/Services/OAuth/OAuthClient.h"
#include "Hosting/Login/OAuthFlowSheet.h"
#include "ui/AccessibleNames.h"
#include "Hosting/Login/OAuthLoopbackFlow.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingBrowser.h"
#include "ui/Hosting/RecordingServer.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrlQuery>

namespace krel::test {
namespace {

// The service's side: its authorisation page sends the browser back with a code and whatever
// state the test chooses; its token endpoint hands out a token.
struct FakeService {
    enum class State { echoed, wrong, missing } state = State::echoed;
    QString callbackPath = "/oauth/bitbucket/callback";
    // The handler keeps this and reads state and callbackPath at each request, so a test can
    // change them between two loads. Both are declared before the server, so they exist before it
    // and outlive it.
    RecordingServer server{[this](const RecordedRequest& request) {
        if (request.path == "/site/oauth2/authorize") {
            // Host and port come from the flow's own redirect_uri, so the browser returns to the
            // port that the flow listens on; only the path is replaced.
            QUrl back(request.query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
            back.setPath(callbackPath);
            QUrlQuery query;
            query.addQueryItem("code", "the-code");
            // With missing, neither branch runs and the callback carries the code alone.
            if (state == State::echoed)
                query.addQueryItem("state", request.query.queryItemValue("state", QUrl::FullyDecoded));
            else if (state == State::wrong)
                query.addQueryItem("state", "forged");
            back.setQuery(query);
            CannedReply reply{302, {}};
            reply.headers.append({"Location", back.toEncoded()});
            return reply;
        }
        if (request.path == "/site/oauth2/access_token")
            return CannedReply::json(R"({"access_token":"at","refresh_token":"rt","expires_in":7200})");
        return CannedReply::json("{}", 404);
    }};
    // Counts the requests to the token endpoint, that is, how often a code was traded.
    int exchanges() const
    {
        const auto requests = server.requests();
        return int(std::count_if(requests.begin(), requests.end(),
                                 [](const RecordedRequest& r) { return r.path == "/site/oauth2/access_token"; }));
    }
};

// Waits up to three seconds for a connection; true means that none was made.
bool portRefuses(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return !socket.waitForConnected(3000);
}

class OAuthFlowTest : public HostingTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the credentials are stored. They come back in the first
        // test as client_id and in the Basic header.
        HostingTest::SetUp();
        // The values the other hosting tests leave in place for Bitbucket.
        UserDefaults::standard().set(PreferenceKey::bitbucketOAuthConsumerKey, QStringLiteral("consumerkey"));
        KeychainManager::setData(OAuthClient::keychainKey, "bitbucket", {{"token", "consumersecret"}});
    }
    OAuthLoopbackFlow::Endpoints endpoints() const { return {service.server.url(), 0}; }

    FakeService service;
    RecordingBrowser browser;
};

TEST_F(OAuthFlowTest, OnlyTheCallbackWithThisFlowsStateIsExchangedOnceAndThenThePortCloses)
{
    OAuthLoopbackFlow flow(RemoteType::Bitbucket, std::nullopt, endpoints());
    QSignalSpy finished(&flow, &OAuthLoopbackFlow::finished);
    flow.start();
    ASSERT_EQ(browser.opened.size(), 1);
    // The same address is loaded four times below, so every callback is measured against the one
    // state of this flow.
    const QUrl page = browser.opened.front();
    const QUrlQuery query(page);
    EXPECT_EQ(page.path(), "/site/oauth2/authorize");
    EXPECT_EQ(query.queryItemValue("client_id"), "consumerkey");
    EXPECT_EQ(query.queryItemValue("response_type"), "code");
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
              QString("http://127.0.0.1:%1/oauth/bitbucket/callback").arg(flow.port()));
    EXPECT_EQ(query.queryItemValue("state"), flow.state());
    EXPECT_GE(flow.state().size(), 32);

    // Forged or missing state, or another service's path: the browser is told, nothing is exchanged.
    struct Refused {
        FakeService::State state;
        QString path;
        int status;
    };
    // A bad state on the right path gives 400, and a good state on another service's path gives
    // 404. The outcome stays pending each time, so a stray callback cannot end the sign-in.
    for (const Refused& r : {Refused{FakeService::State::wrong, "/oauth/bitbucket/callback", 400},
                             Refused{FakeService::State::missing, "/oauth/bitbucket/callback", 400},
                             Refused{FakeService::State::echoed, "/oauth/github/callback", 404}}) {
        service.state = r.state;
        service.callbackPath = r.path;
        ASSERT_TRUE(browser.load(page));
        EXPECT_EQ(browser.lastStatus, r.status);
        EXPECT_EQ(flow.outcome(), OAuthLoopbackFlow::Outcome::pending);
    }
    EXPECT_EQ(service.exchanges(), 0);

    service.state = FakeService::State::echoed;
    service.callbackPath = "/oauth/bitbucket/callback";
    ASSERT_TRUE(browser.load(page));
    EXPECT_EQ(browser.lastStatus, 200);
    EXPECT_TRUE(browser.lastPage.contains("You are signed in"));
    // The count is tested first because wait() only notices signals emitted after it is called;
    // finished may already have fired during the load.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    ASSERT_EQ(flow.outcome(), OAuthLoopbackFlow::Outcome::success);
    EXPECT_EQ(flow.token()->token.reveal(), "at");
    ASSERT_EQ(service.exchanges(), 1);
    // The exchange is the last request the server saw, since the authorisation page was loaded
    // before it.
    const RecordedRequest exchange = service.server.requests().last();
    EXPECT_TRUE(exchange.body.contains("code=the-code"));
    // The token request has to repeat the redirect address of the authorisation request,
    // percent-encoded in the form body.
    EXPECT_TRUE(exchange.body.contains(QUrl::toPercentEncoding(flow.redirectUri())));
    EXPECT_EQ(exchange.header("Authorization"), "Basic " + QByteArray("consumerkey:consumersecret").toBase64());
    EXPECT_TRUE(portRefuses(flow.port()));
}

TEST_F(OAuthFlowTest, GitHubsPageCarriesStateLoginAndAProofKey)
{
    UserDefaults::standard().set(PreferenceKey::gitHubOAuthClientId, QStringLiteral("githubclient"));
    OAuthLoopbackFlow first(RemoteType::GitHub, QStringLiteral("octo"), {QUrl("https://github.example.com"), 0});
    OAuthLoopbackFlow second(RemoteType::GitHub, std::nullopt, {QUrl("https://github.example.com"), 0});
    // Removed before authorizeUrl() is called, so the id checked below must have been read when
    // the flows were constructed. It also keeps the value out of later tests.
    UserDefaults::standard().remove(PreferenceKey::gitHubOAuthClientId);
    const QUrlQuery query(first.authorizeUrl());
    EXPECT_EQ(first.authorizeUrl().path(), "/login/oauth/authorize");
    EXPECT_EQ(query.queryItemValue("client_id"), "githubclient");
    EXPECT_EQ(query.queryItemValue("state"), first.state());
    EXPECT_NE(first.state(), second.state());
    EXPECT_EQ(query.queryItemValue("allow_signup"), "false");
    EXPECT_EQ(query.queryItemValue("login"), "octo");
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    // An S256 challenge is a SHA-256 hash in unpadded base64url: 256 bits at 6 per character round
    // up to 43.
    EXPECT_EQ(query.queryItemValue("code_challenge").size(), 43);
    EXPECT_FALSE(QUrlQuery(second.authorizeUrl()).hasQueryItem("login"));
}

TEST_F(OAuthFlowTest, CloseCancelsAndStopsListening)
{
    QWidget host;
    host.show();
    auto* sheet = new OAuthFlowSheet(RemoteType::Bitbucket, std::nullopt, endpoints());
    sheet->showSheet(&host);
    sheet->begin();
    // Read while the flow is still listening, so that the same port can be tried after the sheet
    // has ended.
    const quint16 port = sheet->flow().port();
    ASSERT_NE(port, 0);
    EXPECT_EQ(unnamedControls(sheet).join(u", ").toStdString(), ""); // as a screen reader finds it
    std::optional<OAuthLoopbackFlow::Outcome> outcome;
    // Reads the outcome at the moment the sheet ends. The optional stays empty until then, which
    // tells "not ended yet" from any real outcome and gives waitFor its condition.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [&] { outcome = sheet->flow().outcome(); });
    sheet->cancelButton->click();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, OAuthLoopbackFlow::Outcome::cancel);
    EXPECT_TRUE(portRefuses(port));
    EXPECT_EQ(service.exchanges(), 0);
}

} // namespace
} // namespace krel::test
