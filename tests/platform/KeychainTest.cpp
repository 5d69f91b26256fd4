/*
 * Checks how tokens, account sessions, internet passwords and SSH passphrases are stored in and
 * read from the keychain. Items are written through the manager or the lower item class, and in
 * one case by the secret-tool program. Reading them back with secret-tool, apart from the code
 * under test, pins the service names, account names and JSON that are really stored. Most tests
 * remove what they wrote, because the items would outlast them in the keyring.
 */
#include "platform/Keychain/KeychainItem.h"
#include "platform/Keychain/KeychainManager.h"
#include "support/LogCapture.h"
#include "support/SecretTool.h"

#include <QRegularExpression>

#include <QProcess>

#include <gtest/gtest.h>

using namespace krel;
using krel::test::secretToolLookup;

namespace {

// Counts the labels on both output streams, so it does not matter on which one the tool prints
// them.
int secretToolCount(const QString& service)
{
    QProcess tool;
    // Without --all the tool shows just the first match, and a duplicate would go unseen.
    tool.start("secret-tool", { "search", "--all", "service", service });
    tool.waitForFinished(30000);
    return tool.readAllStandardError().count("label = ") + tool.readAllStandardOutput().count("label = ");
}

TEST(Keychain, DataItemsAreJsonUnderServiceAndLowerCaseAccount)
{
    const QString key = "https://keychain.example.com.Alice.accesstoken";
    ASSERT_TRUE(KeychainManager::setData(key, "Alice", { { "token", "one" } }));
    // A second write under the same key and account replaces the first; the count of 1 below rules
    // out a second item beside it.
    ASSERT_TRUE(KeychainManager::setData(key, "Alice", { { "token", "two" } }));
    EXPECT_EQ(secretToolLookup("krel:" + key, "alice"), R"({"token":"two"})");
    EXPECT_EQ(secretToolCount("krel:" + key), 1);
    // Written as "Alice", stored as "alice" and found as "ALICE": the account is lower-cased on
    // the way in and on lookup.
    EXPECT_EQ(KeychainManager::getData(key, "ALICE"), (QJsonObject { { "token", "two" } }));

    EXPECT_TRUE(KeychainManager::removeData(key, "alice"));
    EXPECT_FALSE(KeychainManager::getData(key, "alice").has_value());
    // Removing what is not there is no failure.
    EXPECT_TRUE(KeychainManager::removeData(key, "alice"));
}

TEST(Keychain, ItemsOfAnotherShapeAreNeitherReadNorOverwritten)
{
    QProcess tool;
    tool.start("secret-tool", { "store", "--label=plain", "service", "krel:plain", "account", "bob" });
    tool.write("not json");
    // secret-tool reads the secret from its standard input until that ends, so without this it
    // would keep waiting.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_FALSE(KeychainManager::getData("plain", "bob").has_value());
    // An item that does not hold the expected JSON may belong to something else, so writing is
    // refused and the content stays.
    EXPECT_FALSE(KeychainManager::setData("plain", "bob", { { "token", "x" } }));
    EXPECT_EQ(secretToolLookup("krel:plain", "bob"), "not json");
    // Removal does not look at the content, so it works on an item that can be neither read nor
    // replaced.
    EXPECT_TRUE(KeychainManager::removeData("plain", "bob"));

    // readData gives either the data or a failure, and a missing item is a failure with an error
    // of its own.
    const auto missing = KeychainItem("krel:none", "nobody").readData();
    ASSERT_TRUE(std::holds_alternative<KeychainItem::Failure>(missing));
    EXPECT_EQ(std::get<KeychainItem::Failure>(missing).error, KeychainItem::Error::noPassword);
}

TEST(Keychain, OldFormatSessionsAreReadByKindAndDeleted)
{
    struct Case {
        QJsonObject stored;
        std::optional<QString> secret;
    };
    // The type decides which field holds the secret. The Bitbucket row has both a password and a
    // token, and the password has to win. A known type without its field, and an unknown type with
    // a token, give no session.
    const QList<Case> cases {
        { { { "type", "gitHubOAuthToken" }, { "token", "gh" } }, "gh" },
        { { { "type", "gitLabPersonalAccessToken" }, { "token", "gl" } }, "gl" },
        { { { "type", "bitbucketApplicationPassword" }, { "username", "carol" }, { "password", "pw" },
              { "token", "no" } },
            "pw" },
        { { { "type", "gitHubOAuthToken" } }, std::nullopt },
        { { { "type", "somethingElse" }, { "token", "x" } }, std::nullopt },
    };
    for (const Case& c : cases) {
        // saveDictionary returns an error or nothing, so an empty result means success.
        ASSERT_FALSE(KeychainItem("Krel.account.github.com.carol", "carol").saveDictionary(c.stored).has_value());
        const auto session = KeychainManager::getGitServiceAccountSession("github.com", "Carol");
        EXPECT_EQ(session ? std::optional(session->secret.reveal()) : std::nullopt, c.secret);
        EXPECT_TRUE(KeychainManager::removeGitServiceAccountSession("github.com", "carol"));
        EXPECT_TRUE(secretToolLookup("Krel.account.github.com.carol", "carol").isEmpty());
    }
}

} // namespace

namespace {

TEST(Keychain, RememberedPasswordsAreFoundBySchemeHostAndPortOnly)
{
    const QUrl stored("https://pw.example.com:8443/team/repo.git");
    KeychainManager::setInternetPassword(stored, "Dana", "pa55");
    // The service name holds host, port and scheme but not the path, and the user name is
    // lower-cased both as account and in the JSON.
    EXPECT_EQ(secretToolLookup("Krel.pw.example.com:8443.https", "dana"),
              R"({"authenticationType":"https","token":"pa55","username":"dana"})");
    EXPECT_EQ(KeychainManager::getUsernames(QUrl("https://pw.example.com:8443/other.git")), QStringList { "dana" });
    struct Case {
        const char* url;
        std::optional<QString> password;
    };
    // The first row differs from the stored address in its path and is found. The others change
    // the scheme, leave out port 8443, or do both, and each gives another service name, so nothing
    // is found.
    const Case cases[] = {
        { "https://pw.example.com:8443/other/project.git", "pa55" },
        { "http://pw.example.com:8443/team/repo.git", std::nullopt },
        { "https://pw.example.com/team/repo.git", std::nullopt },
        { "http://pw.example.com/team/repo.git", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeychainManager::getInternetPassword(QUrl(c.url), "DANA"), c.password) << c.url;
    EXPECT_TRUE(KeychainManager::getUsernames(QUrl("http://pw.example.com/x")).isEmpty());
    // Removed through the item class by its exact name; an empty result means that no error
    // occurred.
    EXPECT_TRUE(KeychainItem("Krel.pw.example.com:8443.https", "dana").remove() == std::nullopt);
}

TEST(Keychain, ALegacyPassphraseMovesToItsNewName)
{
    const QString key = "/keys/id_legacy";
    ASSERT_FALSE(KeychainItem("SSH: " + key, key).savePassword("old secret").has_value());
    // Reading falls back to the old name and, on finding the passphrase there, also stores it
    // under the new one.
    EXPECT_EQ(KeychainManager::getSshPassphrase(key), "old secret");
    EXPECT_EQ(secretToolLookup("Krel.ssh." + key, key), "old secret");
    // The old item stays in place: the passphrase is copied, not taken away.
    EXPECT_EQ(secretToolLookup("SSH: " + key, key), "old secret");
    // With the old item gone, the next read can succeed only through the new one.
    KeychainItem("SSH: " + key, key).remove();
    EXPECT_EQ(KeychainManager::getSshPassphrase(key), "old secret");
    KeychainItem("Krel.ssh." + key, key).remove();
}

// What the log says of a key's passphrase reads as plain words: none of them twice in a row.
TEST(Keychain, APassphraseLookedUpIsLoggedInPlainWords)
{
    krel::test::LogCapture log;
    EXPECT_FALSE(KeychainManager::getSshPassphrase("/keys/id_none").has_value());
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.join('\n').contains("Can't read SSH passphrase for '/keys/id_none'")) << lines.join('\n').toStdString();
    // \1 repeats the word just matched, so "key key" is found. The closing \b keeps "the then"
    // from counting, as the second word goes on after "the".
    static const QRegularExpression twice(QStringLiteral("\\b(\\w+) \\1\\b"));
    for (const QString& line : lines)
        EXPECT_FALSE(twice.match(line).hasMatch()) << line.toStdString();
}

} // namespace
