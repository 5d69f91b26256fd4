/*
 * Checks how account credentials are read from the keychain, renewed before they expire and sent
 * with requests, and how an OAuth code is exchanged for a token. The tests send requests to a
 * local RecordingServer, then compare the recorded headers and bodies, and in places the keychain
 * items, with what is expected. Tests that depend on the time put a fixed clock into RestClock,
 * which TearDown clears again. Keychain items and preferences outlive the fixture object, so the
 * tests remove the accounts they store.
 */
#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Authentication/BitbucketOAuthAuthentication.h"
#include "Hosting/Authentication/GitHubAccessTokenAuthentication.h"
#include "Hosting/Services/OAuth/OAuthClient.h"
#include "Hosting/Rest/RestClock.h"
#include "Hosting/Services/OAuth/BitbucketAuthenticationService.h"
#include "Hosting/Services/OAuth/GitHubAuthenticationService.h"
#include "platform/Consts.h"
#include "platform/Keychain/KeychainItem.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/UserDefaults.h"
#include "support/SecretTool.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/Hosting/RecordingServer.h"

#include <QProcess>
#include <QThread>

#include <ctime>

namespace krel::test {

namespace {

// Moments lie in March 2026, the month of the clock change used further down: utc(10, 12, 29) is
// 12:29 UTC on the 10th.
QDateTime utc(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC);
}

// The Bitbucket OAuth client is configured for every test and left in place, since tests of
// other processes of the run may be renewing with it; the GitHub client belongs to one test.
class HostingCredentials : public HostingTest {
protected:
    void SetUp() override
    {
        HostingTest::SetUp();
        // The client is kept in two places, its id in the preferences and its secret in the
        // keychain. A renewal needs both, as they form the Basic header checked below.
        UserDefaults::standard().set(PreferenceKey::bitbucketOAuthConsumerKey, QStringLiteral("consumerkey"));
        KeychainManager::setData(OAuthClient::keychainKey, "bitbucket", { { "token", "consumersecret" } });
    }
    void TearDown() override
    {
        // Runs even when a test stopped at a failed ASSERT. A clock function may refer to a local
        // variable of its test, so it must not outlive that test.
        RestClock::set({});
        HostingTest::TearDown();
    }
};

TEST_F(HostingCredentials, AStoredTokenIsFoundBySecretToolAndLoadedOnce)
{
    RecordingServer server([](const RecordedRequest&) { return CannedReply::json("{}"); });
    const QUrl serverUrl("https://git.example.com");
    PrivateAccessTokenAuthentication signIn(serverUrl, "Alice", Secret("tok-1"));
    ASSERT_TRUE(signIn.save());
    // The service name joins a prefix, the server address, the user name as written and the kind
    // of credential. The account is looked up in lower case: 'Alice' was saved, 'alice' is asked
    // for.
    const QString service = "krel:https://git.example.com.Alice.accesstoken";
    EXPECT_EQ(secretToolLookup(service, "alice"), R"({"token":"tok-1"})");

    // Built without a token, so its first request has to read the keychain.
    auto account = std::make_shared<PrivateAccessTokenAuthentication>(serverUrl, "Alice");
    RestServiceConnection connection(server.url(), account);
    ASSERT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/user", {}, {} }).ok());
    // Gone from the keychain, the token still serves the object that loaded it …
    ASSERT_TRUE(KeychainManager::removeData("https://git.example.com.Alice.accesstoken", "Alice"));
    ASSERT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/user", {}, {} }).ok());
    for (const auto& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
    // … while a new one has nothing to send, and sends nothing.
    RestServiceConnection fresh(server.url(), std::make_shared<PrivateAccessTokenAuthentication>(serverUrl, "Alice"));
    const auto failed = fresh.jsonRequest({ HttpMethod::GET, "/user", {}, {} });
    EXPECT_EQ(failed.error().description(), "Cannot read authorization from KeyChain Access");
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(HostingCredentials, AnOldFormatItemMigratesAndIsRemovedWithTheAccount)
{
    RecordingServer server([](const RecordedRequest&) { return CannedReply::json("{}"); });
    // The old format names the item by host and lower-case user, without the scheme and the suffix
    // of the new one.
    const KeychainItem old("Krel.account.github.com.alice", "alice");
    // saveDictionary returns an error if there is one, so an empty result means the item was
    // saved.
    ASSERT_FALSE(old.saveDictionary({ { "type", "gitHubOAuthToken" }, { "token", "legacy" } }).has_value());

    auto authentication = std::make_shared<GitHubOAuthAuthentication>(Consts::gitHub(), "Alice");
    RestServiceConnection connection(server.url(), authentication);
    // The request itself sets off the migration: no item in the new format exists yet, so the
    // token comes from the old one and is stored again under the new name.
    ASSERT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/user", {}, {} }).ok());
    EXPECT_EQ(server.requests().last().header("Authorization"), "token legacy");
    // The comparison covers the whole object, so it also shows that the old 'type' entry is not
    // carried over.
    EXPECT_EQ(KeychainManager::getData(Consts::gitHub().toString() + ".Alice.accesstoken", "Alice"),
        (QJsonObject { { "token", "legacy" } }));

    // Removing needs no loaded token to find the old item.
    GitHubOAuthAuthentication unloaded(Consts::gitHub(), "Alice");
    EXPECT_TRUE(unloaded.remove());
    EXPECT_TRUE(secretToolLookup("Krel.account.github.com.alice", "alice").isEmpty());
    EXPECT_TRUE(secretToolLookup("krel:" + Consts::gitHub().toString() + ".Alice.accesstoken", "alice").isEmpty());

    // A self-hosted server never looks for an old item.
    ASSERT_FALSE(old.saveDictionary({ { "type", "gitHubOAuthToken" }, { "token", "legacy" } }).has_value());
    // The old item is back in the keychain at this point, so a failed load shows that it was not
    // picked up for this server.
    PrivateAccessTokenAuthentication selfHosted(QUrl("https://github.example.com"), "Alice");
    EXPECT_FALSE(selfHosted.ensureLoaded());
    // Takes away the item restored above, which would otherwise stay in the keychain after the
    // test.
    EXPECT_TRUE(KeychainManager::removeGitServiceAccountSession("github.com", "alice"));
}

// The token endpoint answers after a pause, so that concurrent requests overlap the renewal.
RecordingServer::Handler bitbucketTokenServer()
{
    return [](const RecordedRequest& request) {
        if (request.path == "/site/oauth2/access_token") {
            CannedReply reply
                = CannedReply::json(R"({"access_token":"renewed","refresh_token":"r2","expires_in":7200})");
            // The pause must stay well below the 1500 ms transfer timeout set by the base fixture,
            // or the renewal itself would fail.
            reply.delayMs = 300;
            return reply;
        }
        return CannedReply::json(R"({"username":"alice"})");
    };
}

TEST_F(HostingCredentials, BitbucketRenewsTokensAboutToExpireOnce)
{
    RecordingServer server(bitbucketTokenServer());
    // The clock stands still at 12:00, so an expiry of 12:29 leaves exactly 29 minutes, however
    // long the test takes.
    RestClock::set([] { return utc(10, 12, 0); });
    // The server also records the user requests, so renewals are counted by their path.
    const auto tokenRequests = [&] {
        QList<RecordedRequest> result;
        for (const auto& request : server.requests())
            if (request.path == "/site/oauth2/access_token")
                result << request;
        return result;
    };
    struct Case {
        int minutesLeft;
        QByteArray sent;
    };
    // The two cases enclose the 30-minute limit: with 29 minutes left the token is renewed and the
    // new one is sent, with 31 the old one goes out unchanged. The count is taken anew in each
    // round because both rounds share one server.
    for (const Case& c : QList<Case> { { 29, "Bearer renewed" }, { 31, "Bearer old" } }) {
        const auto before = tokenRequests().size();
        auto authentication = std::make_shared<BitbucketOAuthAuthentication>(Consts::bitbucket(), "alice",
            OAuthToken { Secret("old"), Secret("r1"), utc(10, 12, c.minutesLeft) }, server.url());
        RestServiceConnection connection(server.url(), authentication);
        ASSERT_TRUE(connection.jsonRequest({ HttpMethod::GET, "/2.0/user", {}, {} }).ok());
        EXPECT_EQ(server.requests().last().header("Authorization"), c.sent) << c.minutesLeft;
        EXPECT_EQ(tokenRequests().size() - before, c.minutesLeft < 30 ? 1 : 0);
    }
    // Only the 29-minute case has renewed so far, so the first token request is its own and
    // carries its refresh token r1.
    const RecordedRequest renewal = tokenRequests().first();
    EXPECT_EQ(renewal.header("Authorization"), "Basic " + QByteArray("consumerkey:consumersecret").toBase64());
    EXPECT_EQ(renewal.body, "grant_type=refresh_token&refresh_token=r1");
    // The renewed token is stored with its UTC expiry.
    const auto stored = KeychainManager::getData(Consts::bitbucket().toString() + ".alice.oauth", "alice");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("token").toString(), "renewed");
    // The clock's 12:00 plus the 7200 seconds of the answer is 14:00 UTC, kept as seconds since
    // the epoch.
    EXPECT_EQ(stored->value("expirationTime").toDouble(), double(utc(10, 14, 0).toSecsSinceEpoch()));

    // Two requests at once on one expiring token: one renewal.
    const auto before = tokenRequests().size();
    auto shared = std::make_shared<BitbucketOAuthAuthentication>(
        Consts::bitbucket(), "alice", OAuthToken { Secret("old"), Secret("r1"), utc(10, 12, 5) }, server.url());
    RestServiceConnection connection(server.url(), shared);
    // Both threads may raise the count at the same time, hence the atomic. It is read after both
    // have been waited for.
    std::atomic<int> succeeded = 0;
    QList<QThread*> threads;
    // With 5 minutes left, both threads find the token due for renewal. They capture local
    // variables by reference, so they have to end before this scope does.
    for (int i = 0; i < 2; ++i)
        threads << QThread::create([&] {
            if (connection.jsonRequest({ HttpMethod::GET, "/2.0/user", {}, {} }).ok())
                ++succeeded;
        });
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // The time limit turns a renewal that never returns into a failed expectation. Waiting
        // also has to come before the delete, as a QThread must not be destroyed while it runs.
        EXPECT_TRUE(thread->wait(QDeadlineTimer(30000)));
        delete thread;
    }
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(tokenRequests().size() - before, 1);
    KeychainManager::removeData(Consts::bitbucket().toString() + ".alice.oauth", "alice");
}

TEST_F(HostingCredentials, BitbucketExpiryIsUtcAcrossADaylightSavingChange)
{
    // A null array means that the variable was not set, which the end of the test tells apart from
    // an empty value.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read the changed variable. The zone holds for the whole process, so it
    // is put back in the same way at the end.
    tzset();
    RecordingServer server([](const RecordedRequest& request) {
        if (request.path == "/site/oauth2/access_token")
            return CannedReply::json(R"({"access_token":"a1","refresh_token":"r1","expires_in":3600})");
        return CannedReply::json("{}");
    });
    // Berlin moves its clocks forward at 01:00 UTC on 29 March 2026.
    QDateTime now = utc(29, 0, 45);
    // The clock reads the variable by reference, so assigning to now moves the time for all later
    // calls.
    RestClock::set([&] { return now; });
    auto client = OAuthClient::bitbucket();
    ASSERT_TRUE(client);
    BitbucketAuthenticationService exchange(std::make_shared<RestServiceConnection>(
        server.url(), std::make_shared<BasicAuthentication>(std::nullopt, client->id, client->secret)));
    const auto token = exchange.accessToken("code");
    ASSERT_TRUE(token.ok());
    // 00:45 plus 3600 seconds is 01:45 UTC. Berlin clocks go from 01:45 to 03:45 in that hour, so
    // a detour through local time could shift the expiry by an hour.
    EXPECT_EQ(token.value().expirationTimeUtc, utc(29, 1, 45));
    EXPECT_EQ(server.requests().last().body,
        "grant_type=authorization_code&code=code&redirect_uri="
            + QUrl::toPercentEncoding(BitbucketAuthenticationService::redirectUri()));

    // The token expires at 01:45: at 01:14 it has 31 minutes left and is used as it is, at 01:16
    // it has 29 and is renewed once. Each round starts from the original token in a new object.
    for (const auto& [minute, renewals] : QList<std::pair<int, int>> { { 14, 0 }, { 16, 1 } }) {
        now = utc(29, 1, minute);
        const auto before = server.requests().size();
        BitbucketOAuthAuthentication authentication(Consts::bitbucket(), "dst", token.value(), server.url());
        ASSERT_TRUE(authentication.token());
        EXPECT_EQ(server.requests().size() - before, renewals) << minute;
    }
    KeychainManager::removeData(Consts::bitbucket().toString() + ".dst.oauth", "dst");
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

TEST_F(HostingCredentials, GitHubCodeExchangeNeedsTheConfiguredClient)
{
    RecordingServer server([](const RecordedRequest&) { return CannedReply::json(R"({"access_token":"gho"})"); });
    // The connection has no authentication of its own, because this exchange puts the client's id
    // and secret into the body.
    GitHubAuthenticationService github(std::make_shared<RestServiceConnection>(server.url()));
    // Without the client neither id nor secret is sent anywhere.
    UserDefaults::standard().set(PreferenceKey::gitHubOAuthClientId, QStringLiteral("githubclient"));
    // The id is set but the secret is gone, so this covers a client that is only half configured.
    KeychainManager::removeData(OAuthClient::keychainKey, "github");
    EXPECT_EQ(github.accessToken("c", "s").error().kind(), RestServiceError::Kind::authorizationLoadingError);
    EXPECT_TRUE(server.requests().isEmpty());

    KeychainManager::setData(OAuthClient::keychainKey, "github", { { "token", "githubsecret" } });
    const auto token = github.accessToken("the-code", "the-state");
    ASSERT_TRUE(token.ok());
    EXPECT_EQ(token.value().token.reveal(), "gho");
    const RecordedRequest sent = server.requests().last();
    // The secret and the code travel in the body only. The checks that follow make sure that
    // neither the address nor a header carries them.
    EXPECT_EQ(sent.body, "client_id=githubclient&client_secret=githubsecret&code=the-code&state=the-state");
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_FALSE(sent.header("Authorization").has_value());

    // The answer names an error in its body and is given no error status, so the missing
    // access_token is what must make the call fail.
    server.setHandler([](const RecordedRequest&) { return CannedReply::json(R"({"error":"bad_verification_code"})"); });
    EXPECT_EQ(github.accessToken("c", "s").error().description(), "Parse Error: OAuthToken json. Contact support");
    UserDefaults::standard().remove(PreferenceKey::gitHubOAuthClientId);
    KeychainManager::removeData(OAuthClient::keychainKey, "github");
}

} // namespace

} // namespace krel::test
