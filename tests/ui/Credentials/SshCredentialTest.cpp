/*
 * Runs fetches over SSH against a local server, with a key that needs a passphrase and a
 * known_hosts file of the test's own. SetUp fills a bare repository and points the working
 * repository at it; fetch() then runs Git on a second thread while the test's thread finds and
 * answers the sheets. The single test makes three fetches that build on each other: the host key
 * is refused, then accepted along with a remembered passphrase, and finally nothing may be asked.
 */
#include "TestSecrets.h"
#include "Credentials/AskPassController.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/GitRequest.h"
#include "SecretWatch.h"
#include "SshServer.h"
#include "support/GitServers.h"
#include "support/HelperBus.h"
#include "ui/Window/WindowTestSupport.h"

#include <QPushButton>
#include <QLineEdit>
#include <QCheckBox>

#include <filesystem>

namespace krel::test {
namespace {

// A key protected by the passphrase; answers its public key.
std::string makeUserKey(const TempDir& dir)
{
    // The passphrase is given with -N, so ssh-keygen doesn't ask for it. It writes the private key
    // to user_key and the public one beside it with ".pub" added.
    runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-f", dir.file("user_key")}, dir.path());
    return fileBytes(dir.file("user_key.pub"));
}

class SshCredentialTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        isolateGitEnvironment();
        manager().openNewWindow();
        // Serves only to give the bare repository a first commit on main; it is gone when SetUp
        // ends.
        TestRepo seed;
        seed.commitFile("a.txt", "one\n", "first");
        runProgram({"git", "init", "-q", "--bare", "-b", "main", dir_.file("remote.git")}, {});
        seed.git({"push", "-q", dir_.file("remote.git"), "HEAD:refs/heads/main"});
        work_.commitFile("w.txt", "w\n", "work");
        work_.git({"remote", "add", "origin", "ssh://root@127.0.0.1:" + std::to_string(server_.port()) + dir_.file("remote.git")});
    }

    // Fetches; `answer` meets each sheet. Answers whether the fetch succeeded; `failure` gets
    // the error the user is shown, empty for a cancel.
    bool fetch(const std::function<void(AskPassController*)>& answer, QString* failure = nullptr)
    {
        // Written by the fetching thread and read by this one, hence atomic.
        std::atomic<bool> done{false}, ok{false};
        GitRequest request;
        request.currentDir = QString::fromStdString(work_.path());
        request.command = {QStringLiteral("fetch"), QStringLiteral("origin")};
        // Keeps the user's own SSH setup out: no configuration file, no keys from an agent besides
        // user_key, and a known_hosts in the test's folder, so the host is unknown at first.
        request.env = {{QStringLiteral("GIT_SSH_COMMAND"),
                        QString::fromStdString("ssh -F /dev/null -o IdentitiesOnly=yes -i '" + dir_.file("user_key") +
                                               "' -o UserKnownHostsFile='" + dir_.file("known_hosts") + "'")}};
        // The request blocks until Git ends, and Git waits for the sheets, so it can't run on the
        // thread that has to answer them.
        std::thread run([&] {
            const GitResponse response = request.run({.silent = true});
            ok = response.ok();
            if (!ok && failure)
                *failure = response.error().kind == ResultError::Kind::canceled ? QString() : response.error().description();
            // Set last, so that the result and the failure text are in place once the wait sees
            // it.
            done = true;
        });
        const bool ended = waitFor([&] {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* sheet = qobject_cast<AskPassController*>(widget);
                if (sheet && sheet->isVisible() && !sheet->property("answered").toBool()) {
                    // Marked before answering, because the sheet may still be visible on a later
                    // poll and would be answered twice.
                    sheet->setProperty("answered", true);
                    answer(sheet);
                }
            }
            return done.load();
        }, 60000);
        // Joined before returning, even after a timeout, since the thread uses locals of this call
        // by reference.
        run.join();
        EXPECT_TRUE(ended);
        return ok;
    }

    // Declared first because the server's initializer writes the user key into it. Members are
    // destroyed in reverse order, so the folder also outlasts the server.
    TempDir dir_;
    SshServer server_{dir_, makeUserKey(dir_)};
    HelperBus bus_;
    TestRepo work_;
};

TEST_F(SshCredentialTest, TheHostKeyIsTrustedOnlyOnConfirmationAndThePassphraseIsRemembered)
{
    using Mode = AskPassController::RequestMode;
    std::vector<Mode> asked;
    // No is an answer: the fetch fails and says why instead of ending as cancelled.
    QString refused;
    EXPECT_FALSE(fetch([&](AskPassController* sheet) {
        asked.push_back(sheet->requestMode());
        sheet->cancelButton->click();
    }, &refused));
    // The host key is settled before any login, so a refusal must end the fetch with no question
    // about the passphrase.
    EXPECT_EQ(asked, std::vector<Mode>{Mode::hostKeyConfirmation});
    EXPECT_TRUE(refused.contains("Host key verification failed")) << refused.toStdString();
    EXPECT_EQ(fileBytes(dir_.file("known_hosts")), "");

    // Starts after the fixture has made the key, because ssh-keygen gets the passphrase on its
    // command line and would be reported as a leak.
    SecretWatch watch(passphrase, ChildEnvironment::askPassToken().toStdString());
    asked.clear();
    QString passphrasePrompt;
    EXPECT_TRUE(fetch([&](AskPassController* sheet) {
        asked.push_back(sheet->requestMode());
        if (sheet->requestMode() == Mode::hostKeyConfirmation) {
            sheet->submitButton->click();
            return;
        }
        passphrasePrompt = sheet->requestDescription();
        sheet->inputSecureTextField->setText(QString::fromStdString(passphrase));
        sheet->rememberInKeychainCheckBox->setChecked(true);
        sheet->submitButton->click();
    }));
    EXPECT_EQ(asked, (std::vector<Mode>{Mode::hostKeyConfirmation, Mode::genericPassword}));
    EXPECT_TRUE(passphrasePrompt.startsWith(QStringLiteral("Enter passphrase for key '") +
                                            QString::fromStdString(dir_.file("user_key"))));
    EXPECT_NE(fileBytes(dir_.file("known_hosts")), "");

    // The host is now in known_hosts and the passphrase is stored. A sheet appearing here would be
    // cancelled, which fails the fetch as well as the check that nothing was asked.
    asked.clear();
    EXPECT_TRUE(fetch([&](AskPassController* sheet) {
        asked.push_back(sheet->requestMode());
        sheet->cancelButton->click();
    }));
    EXPECT_TRUE(asked.empty());
    // Ends the scan and collects the signal text that signalsCarrySecret() searches.
    watch.finish();
    EXPECT_EQ(watch.leaks(), std::set<std::string>());
    EXPECT_FALSE(watch.signalsCarrySecret());
}

} // namespace
} // namespace krel::test
