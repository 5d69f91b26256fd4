/*
 * Checks how AccountManager reads and writes its JSON account file, and how it looks accounts up.
 * A test saves accounts through one manager or puts raw text in place, then reads back through a
 * manager or straight from the JSON, so that what is on disk is tested. The fixture gives the path
 * of accounts.json in a temporary directory; the lookup test uses a manager without a path
 * instead.
 */
#include "Accounts/List/AccountManager.h"
#include "platform/UserDefaults.h"
#include "support/TestRepo.h"
#include "ui/Window/WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel::test {
namespace {

// A missing file, or one whose top level is not an array, comes back as an empty array, so callers
// see a wrong size or an empty object.
QJsonArray fileArray(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).array();
}

// The assertion leaves this helper alone, not the calling test: a failed open is reported and the
// test runs on.
void writeAccountFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class AccountFileTest : public ::testing::Test {
protected:
    void SetUp() override { windowTestApplication(); }
    QString path() const { return QDir(QString::fromStdString(dir_.path())).filePath(QStringLiteral("accounts.json")); }

    TempDir dir_;
};

TEST_F(AccountFileTest, AccountsRoundTripWithTheFieldsEachKindKeeps)
{
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    const QUrl server("https://git.example.com:8443/base");
    // writtenKeys lists what save() puts in the file and readNotifications what a fresh load gives
    // back. They can differ from the input: GitLab is created with notifications on, yet neither
    // notification key is written and it reads back as off.
    struct Case {
        RemoteType type;
        RestServiceAuthenticationType authentication;
        std::optional<QString> email;
        bool notifications;
        QStringList writtenKeys;
        bool readNotifications;
    };
    using A = RestServiceAuthenticationType;
    const QStringList base{"serviceType", "authenticationType", "serverUrl", "username", "avatarUrl"};
    const Case cases[] = {
        {RemoteType::GitHub, A::oAuth, std::nullopt, false, base, false},
        {RemoteType::GitHub, A::accessToken, std::nullopt, true, base + QStringList{"enableNotifications", "notificationsUpdatedAt"}, true},
        {RemoteType::GitLab, A::accessToken, std::nullopt, true, base, false},
        {RemoteType::Gitea, A::accessToken, std::nullopt, true, base + QStringList{"enableNotifications", "notificationsUpdatedAt"}, true},
        {RemoteType::Bitbucket, A::accessToken, "me@example.com", false, base + QStringList{"email"}, false},
        {RemoteType::Bitbucket, A::oAuth, "me@example.com", false, base, false},
    };
    for (const Case& c : cases) {
        // The next manager would otherwise load the file of the case before, and at(0) below could
        // then be the old account.
        QFile::remove(path());
        AccountManager one(path());
        one.addOrReplace(Account::create(c.type, c.authentication, server, c.email, QStringLiteral("User"), std::nullopt,
                                         c.notifications, stamp));
        one.save();
        EXPECT_FALSE(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)); // private
        const QJsonObject object = fileArray(path()).at(0).toObject();
        QStringList keys = object.keys();
        keys.sort();
        QStringList expected = c.writtenKeys;
        expected.sort();
        EXPECT_EQ(keys, expected) << displayName(c.type).toStdString();
        EXPECT_TRUE(object.value("avatarUrl").isNull());
        // value(0) gives a null pointer for an empty list, which the assertion below catches
        // before it is used.
        const AccountPtr read = AccountManager(path()).accounts().value(0);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->enableNotifications(), c.readNotifications);
        // Bitbucket with OAuth is created with an address too, but its key is not written, so it
        // must read back as nullopt.
        EXPECT_EQ(read->email(), keys.contains("email") ? c.email : std::nullopt);
        EXPECT_EQ(read->serverUrl(), server);
        EXPECT_FALSE(read->avatarUrl());
        if (c.readNotifications) {
            EXPECT_EQ(read->notificationsUpdatedAt(), stamp); // the fraction of a second included
        }
    }
}

TEST_F(AccountFileTest, InvalidEntriesAreSkippedAndAddingReplacesInPlace)
{
    // Entries one and three are good. The others fail on one point each: no username, the unknown
    // service Azure, the unknown authentication Token, and a server URL that names no host.
    writeAccountFile(path(), R"([
        {"serviceType":"GitHub","authenticationType":"OAuth","serverUrl":"https://github.com","username":"a"},
        {"serviceType":"GitHub","authenticationType":"OAuth","serverUrl":"https://github.com"},
        {"serviceType":"Gitea","authenticationType":"AccessToken","serverUrl":"https://tea.example.com","username":"c",
         "avatarUrl":"https://tea.example.com/c.png"},
        {"serviceType":"Azure","authenticationType":"OAuth","serverUrl":"https://dev.azure.com","username":"d"},
        {"serviceType":"GitHub","authenticationType":"Token","serverUrl":"https://github.com","username":"e"},
        {"serviceType":"GitHub","authenticationType":"OAuth","serverUrl":"no host","username":"f"}
    ])");
    AccountManager manager(path());
    QStringList names;
    for (const AccountPtr& account : manager.accounts())
        names << account->username();
    EXPECT_EQ(names, (QStringList{"a", "c"}));
    EXPECT_EQ(manager.accounts()[1]->avatarUrl(), QUrl("https://tea.example.com/c.png"));

    // Same service, server and user as the stored c but another authentication: the entry is
    // replaced and keeps its second place. The user A below differs from a in case alone, counts
    // as another account and goes to the end.
    manager.addOrReplace(Account::create(RemoteType::Gitea, RestServiceAuthenticationType::oAuth,
                                         QUrl("https://tea.example.com"), {}, "c", {}));
    manager.addOrReplace(Account::create(RemoteType::GitHub, RestServiceAuthenticationType::oAuth,
                                         QUrl("https://github.com"), {}, "A", {}));
    names.clear();
    for (const AccountPtr& account : manager.accounts())
        names << account->username() + u':' + QString::number(int(account->authenticationType()));
    EXPECT_EQ(names, (QStringList{"a:1", "c:1", "A:1"}));
}

TEST_F(AccountFileTest, ALegacySwitchTurnsNotificationsOnOnceAndIsRemoved)
{
    // This store is not part of the fixture, so the value set here is gone at the end only because
    // loading the accounts removes it.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(PreferenceKey::enableRemoteServiceNotifications, true);
    writeAccountFile(path(), R"([
        {"serviceType":"GitHub","authenticationType":"OAuth","serverUrl":"https://github.com","username":"a"},
        {"serviceType":"GitLab","authenticationType":"AccessToken","serverUrl":"https://gitlab.com","username":"b"}
    ])");
    const QList<AccountPtr> accounts = AccountManager(path()).accounts();
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_TRUE(accounts[0]->enableNotifications());
    EXPECT_FALSE(accounts[1]->enableNotifications());
    EXPECT_FALSE(defaults.contains(PreferenceKey::enableRemoteServiceNotifications));
}

TEST_F(AccountFileTest, AnUnreadableFileIsKeptAsideAndNotOverwritten)
{
    // The first text breaks off in the middle; the second is valid JSON, but an object where an
    // array is expected. Both count as unreadable.
    for (const QByteArray& text : {QByteArray("[{\"serviceType\": "), QByteArray("{\"accounts\": []}")}) {
        writeAccountFile(path(), text);
        AccountManager manager(path());
        EXPECT_TRUE(manager.accounts().isEmpty());
        manager.addOrReplace(Account::create(RemoteType::GitHub, RestServiceAuthenticationType::oAuth,
                                             QUrl("https://github.com"), {}, "new", {}));
        manager.save();
        QDir dir(QString::fromStdString(dir_.path()));
        const QStringList aside = dir.entryList({"accounts.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << text.toStdString();
        QFile kept(dir.filePath(aside[0]));
        kept.open(QIODevice::ReadOnly);
        EXPECT_EQ(kept.readAll(), text);
        // The next round expects exactly one file set aside, so this one must go.
        kept.remove();
        EXPECT_EQ(fileArray(path()).size(), 1);
    }
}

TEST_F(AccountFileTest, TheLookupMatchesHostAndUserIgnoringCase)
{
    AccountManager manager(std::nullopt);
    for (const char* name : {"Jane", "bob"})
        manager.addOrReplace(Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                             QUrl("https://ghe.example.com:8443"), {}, name, {}));
    // The host is given without the port 8443 of the server URL and still matches, and the name
    // comes back as stored, not as asked. Without a user the first account on the host is
    // returned, here Jane.
    EXPECT_EQ(manager.account("ghe.example.com", QStringLiteral("BOB"))->username(), "bob");
    EXPECT_EQ(manager.account("ghe.example.com", std::nullopt)->username(), "Jane");
    EXPECT_FALSE(manager.account("ghe.example.com", QStringLiteral("carol")));
    // A parent domain of a known host is no match.
    EXPECT_FALSE(manager.account("example.com", std::nullopt));
}

} // namespace
} // namespace krel::test
