/*
 * Runs the avatar manager and its image views against a local HTTP server that stands for both
 * avatar services. A test picks the canned replies, gives a view a user, and reads the initials
 * the view shows at once. It then waits for the manager's requestFinished signal and compares the
 * picture and the server's record of requests with what the replies should lead to. The manager is
 * one shared object, so the fixture points it at a new server for each test.
 */
#include "Avatars/AvatarManager.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/Hosting/PictureReplies.h"
#include "ui/UiApplication.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace krel::test {
namespace {

// The hex text decodes to ten bytes, which overwrite offsets 30 to 39, so the length stays 1564.
// The remaining bytes are zero.
QByteArray gitHubPlaceholderBytes()
{
    QByteArray bytes(1564, '\0');
    bytes.replace(30, 10, QByteArray::fromHex("2EC662000005E3494441"));
    return bytes;
}

// One server plays both services: "/gh/…" is GitHub, "/gr/…" Gravatar.
class AvatarManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        uiApplication();
        AvatarManager::install();
    }

    void SetUp() override
    {
        // The preference outlives a test, so it is set to a known state here and again in
        // TearDown.
        UserDefaults::standard().set(PreferenceKey::disableExternalAvatarService, false);
        // The handler reads the reply members when a request arrives, so a test can still change
        // them after SetUp.
        server = std::make_unique<RecordingServer>([this](const RecordedRequest& request) {
            return request.path.startsWith(QStringLiteral("/gr/")) ? gravatarReply : gitHubReply;
        });
        AvatarManager::shared().setEndpoints(server->url(QStringLiteral("/gh")), server->url(QStringLiteral("/gr")));
    }

    void TearDown() override { UserDefaults::standard().set(PreferenceKey::disableExternalAvatarService, false); }

    // Each test its own addresses: the manager remembers addresses for the whole run.
    static QString uniqueEmail(const QString& local)
    {
        static int counter = 0;
        return local + QString::number(++counter) + QStringLiteral("@example.com");
    }

    // Waits until the manager reports this address as finished, and returns false if that does not
    // happen in time. It connects only when called, so call it straight after setUser: a signal
    // sent earlier would be missed.
    bool waitForChain(const QString& email)
    {
        bool done = false;
        // Other addresses may finish meanwhile; once done is true, their signals do not reset it.
        auto connection = QObject::connect(&AvatarManager::shared(), &AvatarManager::requestFinished,
                                           [&](const QString& finished) { done = done || finished == email; });
        const bool ok = waitFor([&] { return done; });
        // The lambda refers to the local done, so the connection must not outlive this call.
        QObject::disconnect(connection);
        return ok;
    }

    std::unique_ptr<RecordingServer> server;
    // Both services answer 404 unless a test says otherwise, so each test sets only the replies it
    // needs.
    CannedReply gitHubReply{404, {}, "text/plain"};
    CannedReply gravatarReply{404, {}, "text/plain"};
};

// Three words give the first and the last, so "ada byron lovelace" becomes AL, while the four of
// "Ada Byron of Lovelace" give AB. "Ada Lo" and an empty name give a question mark, and a double
// space adds no word.
TEST(AvatarInitials, FromTheWordsOfTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ada Lovelace", "AL"}, {"ada byron lovelace", "AL"}, {"Ada Byron of Lovelace", "AB"},
        {"ada", "A"}, {"Ada Lo", "?"}, {"", "?"}, {"Ada  Lovelace", "AL"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(AvatarManager::initials(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST_F(AvatarManagerTest, GitHubPlaceholderFallsThroughToGravatar)
{
    // The status is 200, so only the content can tell the manager that GitHub has no picture and
    // Gravatar should be asked.
    gitHubReply = CannedReply{200, gitHubPlaceholderBytes(), "image/png"};
    gravatarReply = pictureReply(Qt::red);
    const UserIdentity user{QStringLiteral("Ada Lovelace"), uniqueEmail(QStringLiteral("ada"))};
    GitAvatarImageView view;
    view.setUser(user);
    // Taken before the wait, while the view still shows the initials, to compare with the picture
    // that replaces them.
    const QImage initials = view.image();
    ASSERT_FALSE(initials.isNull());
    ASSERT_TRUE(waitForChain(user.email));
    EXPECT_NE(view.image(), initials);
    EXPECT_EQ(view.image().pixelColor(AvatarManager::imageSide / 2, AvatarManager::imageSide / 2), QColor(Qt::red));
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].path.startsWith(QStringLiteral("/gh/u/e")));
    // Only the last path segment is taken from gravatarUrl; the part before it is spelled out
    // here.
    EXPECT_EQ(requests[1].path, QStringLiteral("/gr/avatar/") + AvatarManager::shared().gravatarUrl(user.email)
                                                                     .path()
                                                                     .section(u'/', -1));
}

TEST_F(AvatarManagerTest, TwoFailuresKeepTheInitialsAndAreNotAskedAgain)
{
    const UserIdentity user{QStringLiteral("Grace Hopper"), uniqueEmail(QStringLiteral("grace"))};
    GitAvatarImageView view;
    view.setUser(user);
    const QImage initials = view.image();
    ASSERT_TRUE(waitForChain(user.email));
    EXPECT_EQ(view.image(), initials);
    // One request to each service, both answered with 404.
    EXPECT_EQ(server->requests().size(), 2);

    // A new view with an explicit reload must not start the chain again: nothing is pending and
    // the count stays at two.
    GitAvatarImageView again;
    again.reloadAvatar(user);
    EXPECT_FALSE(again.image().isNull());
    EXPECT_FALSE(AvatarManager::shared().isRequesting(user.email));
    EXPECT_EQ(server->requests().size(), 2);
}

TEST_F(AvatarManagerTest, OverlappingRequestsMakeOneDownload)
{
    gitHubReply = pictureReply(Qt::blue);
    // The delay keeps the first download open while the other views ask for the same address.
    gitHubReply.delayMs = 200;
    const QString email = uniqueEmail(QStringLiteral("shared"));
    GitAvatarImageView first, second, other;
    first.setUser(UserIdentity{QStringLiteral("Alan Turing"), email});
    second.setUser(UserIdentity{QStringLiteral("Alan Turing"), email});
    // Same address under another name: it waits too, but keeps its initials.
    other.setUser(UserIdentity{QStringLiteral("Someone Else"), email});
    const QImage otherInitials = other.image();
    ASSERT_TRUE(waitForChain(email));
    // GitHub's picture was accepted, so Gravatar is not asked, and three views still cost one
    // request.
    EXPECT_EQ(server->requests().size(), 1);
    const QPoint centre(AvatarManager::imageSide / 2, AvatarManager::imageSide / 2);
    EXPECT_EQ(first.image().pixelColor(centre), QColor(Qt::blue));
    EXPECT_EQ(second.image().pixelColor(centre), QColor(Qt::blue));
    EXPECT_EQ(other.image(), otherInitials);
}

// The address is one query value: its own "&" and "=" cannot add parameters.
TEST_F(AvatarManagerTest, TheAddressIsPercentEncoded)
{
    // Left unencoded, the "&" would end the address after "x" and "s=999" would become a second
    // size parameter. The check below allows a single "s", with the value 64.
    const QString email = QStringLiteral("x&s=999+") + uniqueEmail(QStringLiteral("tag"));
    GitAvatarImageView view;
    view.setUser(UserIdentity{QStringLiteral("Tag Person"), email});
    ASSERT_TRUE(waitForChain(email));
    const auto requests = server->requests();
    ASSERT_FALSE(requests.isEmpty());
    // The address is sent in lower case, hence toLower() on the expected side.
    EXPECT_EQ(requests[0].query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded), email.toLower());
    EXPECT_EQ(requests[0].query.allQueryItemValues(QStringLiteral("s")), QStringList{QStringLiteral("64")});
}

TEST_F(AvatarManagerTest, NoRequestWhenExternalAvatarsAreOff)
{
    // Must come after SetUp, which turns the services on, and before setUser, which would start a
    // request.
    UserDefaults::standard().set(PreferenceKey::disableExternalAvatarService, true);
    GitAvatarImageView view;
    view.setUser(UserIdentity{QStringLiteral("Offline User"), uniqueEmail(QStringLiteral("off"))});
    EXPECT_FALSE(view.image().isNull());
    EXPECT_FALSE(AvatarManager::shared().isRequesting(view.user()->email));
    EXPECT_TRUE(server->requests().isEmpty());
}

// The digits and the plus sign before the name are dropped, so "123+octo" asks for "octo". Only
// the URL is built; nothing is sent.
TEST_F(AvatarManagerTest, NoReplyAddressAsksForTheUserName)
{
    EXPECT_EQ(AvatarManager::shared().gitHubUrl(QStringLiteral("123+octo@users.noreply.github.com")).path(),
              QStringLiteral("/gh/octo"));
}

} // namespace
} // namespace krel::test
