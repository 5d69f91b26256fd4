/*
 * Runs the askpass helper as a separate process and checks its exit code and output for
 * passphrase, user name, password and host-key prompts. The bus object supplies the environment
 * that ties the helper to this process, and the tests change single variables of it to make a
 * request valid, silent or unanswerable. Secrets are put in the keychain before the helper starts,
 * so an answer has to come back through that process and its standard output.
 */
#include "HelperRun.h"
#include "platform/Keychain/KeychainManager.h"
#include "support/HelperBus.h"

#include <QUrl>

namespace krel::test {
namespace {

const QString askPass = QStringLiteral("krel_askpasswd");

class AskPassHelperTest : public ::testing::Test {
protected:
    // Runs after bus_ is constructed, since googletest builds the fixture object before it calls
    // SetUp.
    void SetUp() override { uiApplication(); }
    HelperBus bus_;
};

TEST_F(AskPassHelperTest, AnInvalidProcessIdEndsTheHelperWithoutAsking)
{
    // Empty, digits followed by a letter, a leading space, and twenty nines, which is more than 64
    // bits can hold. A lenient parser would take 12 from the second and third.
    for (const char* value : {"", "12a", " 12", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        QProcessEnvironment environment = bus_.childEnvironment();
        environment.insert(QStringLiteral("KrelProcessId"), QString::fromLatin1(value));
        const HelperResult result = runHelper(askPass, {QStringLiteral("Password for 'https://me@h': ")}, environment);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, QString());
        EXPECT_EQ(result.err, QString());
    }
}

TEST_F(AskPassHelperTest, StoredCredentialsAnswerWithoutAPrompt)
{
    // The process id in this path and in the host name below gives each run entries of its own, so
    // items left by an earlier run are not mistaken for this one's.
    const QString keyPath = QStringLiteral("/tmp/krel-test-keys/%1/id_ed25519").arg(::getpid());
    const QString passphrase = QStringLiteral("pass phrase \u00fc\u00df");
    KeychainManager::setSshPassphrase(keyPath, passphrase);
    // Stored as "Me" with a path, but asked for as "me" without one: the lookup has to ignore the
    // case of the user and do without the path.
    const QUrl url(QStringLiteral("https://Me@askpass-%1.example:8443/repo.git").arg(::getpid()));
    KeychainManager::setInternetPassword(url, QStringLiteral("Me"), QStringLiteral("s3cret token"));
    QProcessEnvironment environment = bus_.childEnvironment();
    // Nothing may prompt: what is stored must answer.
    environment.insert(QStringLiteral("NO_PROMPT"), QStringLiteral("1"));
    struct Case {
        QString prompt;
        QString answer;
    };
    const Case cases[] = {
        {"Enter passphrase for key '" + keyPath + "': ", passphrase},
        {"Username for 'https://" + url.host() + ":8443': ", QStringLiteral("me")},
        {"Password for 'https://me@" + url.host() + ":8443': ", QStringLiteral("s3cret token")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        const HelperResult result = runHelper(askPass, {c.prompt}, environment);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The helper ends its answer with one newline. The passphrase holds two letters outside
        // ASCII, so this also checks that the output is UTF-8.
        EXPECT_EQ(result.out, c.answer + u'\n');
    }
}

TEST_F(AskPassHelperTest, RequestsThatCannotBeAnsweredFailAtOnce)
{
    const QString unknownKey = QStringLiteral("Enter passphrase for key '/nowhere/%1/id': ").arg(::getpid());
    const QString hostKey = QStringLiteral(
        "The authenticity of host '[127.0.0.1]:2222' can't be established.\nAre you sure you want to continue "
        "connecting (yes/no/[fingerprint])? ");
    struct Case {
        const char* name;
        QString prompt;
        const char* variable; // set to `value`; a null value removes it
        const char* value;
    };
    const Case cases[] = {
        {"background run, nothing stored", unknownKey, "NO_PROMPT", "1"},
        {"background host-key question", hostKey, "NO_PROMPT", "1"},
        {"no token", unknownKey, "KrelAskPassToken", nullptr},
        {"another token", unknownKey, "KrelAskPassToken", "0123"},
        {"another instance", unknownKey, "KrelProcessId", "1"},
        {"no application", unknownKey, "KrelServiceName", "com.Vastrimond.Krel.nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = bus_.childEnvironment();
        // Set before the row's own variable is applied. The two rows that name NO_PROMPT set the
        // same value again; the other four change one more variable on top of it.
        environment.insert(QStringLiteral("NO_PROMPT"), QStringLiteral("1"));
        if (c.value)
            environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        else
            environment.remove(QString::fromLatin1(c.variable));
        // The helper waits two minutes for an answer; the deadline here is far shorter.
        const HelperResult result = runHelper(askPass, {c.prompt}, environment);
        // runHelper reports -1 for a helper it had to kill, so a 1 here means that the helper gave
        // up by itself.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, QString());
    }
}

} // namespace
} // namespace krel::test
