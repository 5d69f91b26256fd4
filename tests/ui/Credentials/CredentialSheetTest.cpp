/*
 * Checks the credential sheet from both ends. The fixture tests run a real fetch against a server
 * that wants a user name and password, answer the sheets by filling and clicking their widgets,
 * and then look at the fetch result, the keychain, the log and the findings of SecretWatch. The
 * last test needs no server: it feeds prompt texts straight to AskPassController and compares the
 * wording and the checkbox shown. Each fetch takes a callback that receives the sheet and has to
 * submit or cancel it.
 */
#include "TestSecrets.h"
#include "Credentials/AskPassController.h"
#include "Jobs/JobQueue.h"
#include "BasicAuthRemote.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/GitRequest.h"
#include "SecretWatch.h"
#include "support/GitServers.h"
#include "support/HelperBus.h"
#include "support/LogCapture.h"
#include "support/SecretTool.h"
#include "ui/Window/WindowTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel::test {
namespace {

// A fetch from a server that asks for basic credentials, run as a job of a main window.
class CredentialSheetTest : public WindowTest, protected BasicAuthRemote {
protected:
    void SetUp() override
    {
        // The window and the remote are made after the Git environment is isolated, so that
        // neither starts out with the machine's own Git settings.
        WindowTest::SetUp();
        isolateGitEnvironment();
        window_ = manager().openNewWindow();
        setUpRemote(user, password);
    }

    // Only the user name question uses the plain field; every other mode is typed into the secure
    // one. The checkbox is set before the click because the click submits the sheet as it stands.
    static void enter(AskPassController* sheet, const QString& value, bool remember = false)
    {
        (sheet->requestMode() == AskPassController::RequestMode::repositoryUsername ? sheet->inputTextField
                                                                                     : sheet->inputSecureTextField)
            ->setText(value);
        sheet->rememberInKeychainCheckBox->setChecked(remember);
        sheet->submitButton->click();
    }
    std::string service() const
    {
        const std::string url = server_->url("");
        return "Krel." + url.substr(7, url.size() - 8) + ".http";
    }

    HelperBus bus_;
    KrelWindowController* window_ = nullptr;
};

TEST_F(CredentialSheetTest, TheSheetAnswersAndARememberedPasswordAnswersTheNextFetch)
{
    LogCapture log(LogLevel::Verbose);
    // Starts before the first fetch, so that the whole conversation is watched.
    SecretWatch watch(password, ChildEnvironment::askPassToken().toStdString());
    QStringList prompts;
    const Fetch first = fetch([&](AskPassController* sheet) {
        prompts << sheet->requestDescription();
        if (sheet->requestMode() == AskPassController::RequestMode::repositoryUsername)
            enter(sheet, QString::fromStdString(user));
        else
            enter(sheet, QString::fromStdString(password), true);
    });
    // Stops the test here on failure, since the second fetch depends on the password this one
    // stored.
    ASSERT_TRUE(first.ok) << first.output.toStdString();
    const QString host = QString::fromStdString(server_->url("").substr(7)).chopped(1);
    // The user name from the first answer has to come back inside the second prompt, ahead of the
    // host.
    EXPECT_EQ(prompts, (QStringList{"Username for 'http://" + host + "': ",
                                    "Password for 'http://tester@" + host + "': "}));
    // The program's output ends in a newline; the first 40 characters are the commit id.
    EXPECT_EQ(work_.revParse("origin/main"), runProgram({"git", "rev-parse", "main"}, served_.file("remote.git")).out.substr(0, 40));
    EXPECT_NE(secretToolLookup(QString::fromStdString(service()), QString::fromStdString(user)).indexOf(password.c_str()), -1);

    bool asked = false;
    const Fetch second = fetch([&](AskPassController* sheet) {
        asked = true;
        // An unexpected sheet is cancelled, so the fetch ends instead of waiting for an answer.
        sheet->cancelButton->click();
    });
    EXPECT_TRUE(second.ok) << second.output.toStdString();
    EXPECT_FALSE(asked);

    // The signal text is read in finish(), so signalsCarrySecret() means nothing before it.
    // sawToken() then shows that the scan really met the askpass process's environment; without it
    // an empty set of leaks could come from a scan that saw nothing.
    watch.finish();
    EXPECT_TRUE(watch.sawToken());
    EXPECT_EQ(watch.leaks(), std::set<std::string>());
    EXPECT_FALSE(watch.signalsCarrySecret());
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QString::fromStdString(password))) << line.toStdString();
    EXPECT_FALSE(first.output.contains(QString::fromStdString(password)));
}

TEST_F(CredentialSheetTest, AWrongPasswordACancelAndABackgroundRunFailAtOnce)
{
    struct Case {
        const char* name;
        EnvPairs env;
        std::function<void(AskPassController*)> answer;
        // Whether a sheet may appear at all; compared with what the callback recorded.
        bool asks;
    };
    // The first case gives the right user name and fails on the password alone. The background
    // case expects no sheet, and its cancel is there so that one appearing by mistake doesn't hold
    // up the fetch.
    const Case cases[] = {
        {"wrong password", {}, [](AskPassController* sheet) {
             enter(sheet, sheet->requestMode() == AskPassController::RequestMode::repositoryUsername
                              ? QString::fromStdString(user) : QStringLiteral("wrong"));
         }, true},
        {"cancel", {}, [](AskPassController* sheet) { sheet->cancelButton->click(); }, true},
        {"background", {{QStringLiteral("NO_PROMPT"), QStringLiteral("1")}}, [](AskPassController* sheet) { sheet->cancelButton->click(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        const Fetch result = fetch([&](AskPassController* sheet) {
            asked = true;
            c.answer(sheet);
        }, c.env);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(asked, c.asks);
    }
    // No case ticks the remember box, so the lookup has to come back empty, even after a password
    // was submitted.
    EXPECT_EQ(secretToolLookup(QString::fromStdString(service()), QString::fromStdString(user)), QByteArray());
}

// Each question says once what it asks for, and offers to remember only what has a place to go.
TEST(CredentialSheetTexts, EachQuestionNamesItsSecretOnceAndOffersRememberOnlyWhereItCanBeKept)
{
    // A plain TEST has no SetUp to prepare the application, and Qt allows no QWidget without one.
    windowTestApplication();
    struct Case {
        const char* prompt;
        const char* title;
        const char* heading;
        const char* label;
        bool remember;
    };
    // Remembering needs an owner for the secret: a user name in the address or the path of a key.
    // Without one, as in the second and fourth prompts, the heading falls back to "Password" and
    // the checkbox stays hidden. A user name question shows the host but offers no remembering.
    const Case cases[] = {
        {"Password for 'https://ann@git.example.com': ", "Sign In", "Sign in to git.example.com", "Password", true},
        {"Password for 'https://git.example.com': ", "Sign In", "Password", "Password", false},
        {"Enter passphrase for key '/home/ann/.ssh/id_ed25519': ", "SSH Key", "Unlock the SSH key", "Passphrase", true},
        {"Enter passphrase: ", "Sign In", "Password", "Password", false},
        {"Username for 'https://git.example.com': ", "Sign In", "Sign in to git.example.com", "User Name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        QWidget host;
        host.show();
        auto* sheet = new AskPassController({QStringLiteral("/usr/libexec/krel/krel_askpasswd"), c.prompt});
        sheet->showSheet(&host);
        EXPECT_EQ(sheet->windowTitle(), c.title);
        EXPECT_EQ(sheet->messageLabel->text(), c.heading);
        EXPECT_EQ(sheet->inputLabel->text(), c.label);
        // isVisible() is true only while the window around the checkbox is shown, so this is read
        // between showSheet() and cancelSheet().
        EXPECT_EQ(sheet->rememberInKeychainCheckBox->isVisible(), c.remember);
        sheet->cancelSheet();
    }
}

} // namespace
} // namespace krel::test
