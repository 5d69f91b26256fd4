/*
 * Drives the OpenAI login sheet with simulated clicks and keys against a local recording server,
 * then reads back what reached the secret store, the defaults and the server. The fixture opens a
 * sheet on a bare parent widget with the logged-in flag off; the first two tests type into that
 * sheet, while the last closes it and reaches another through the Preferences window. Submitting
 * is asynchronous, so each test waits for a signal, a label or the sheet's deletion before it
 * checks the stored result.
 */
#include "ui/AI/AiTestSupport.h"

#include "AI/AiFeature.h"
#include "AI/OpenAiLoginController.h"
#include "Preferences/CommitPreferencesController.h"
#include "Preferences/PreferencesWindowController.h"
#include "support/LogCapture.h"
#include "ui/AccessibleNames.h"
#include "support/SecretTool.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolBar>

namespace krel::test {
namespace {

class OpenAiLoginTest : public AiServiceTest {
protected:
    void SetUp() override
    {
        // Comes first because it isolates the environment and points the API root at the recording
        // server; the flag, the sheet and storedItem() all build on that.
        AiServiceTest::SetUp();
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
        parent.show();
        sheet = OpenAiLoginController::show(&parent);
    }
    QByteArray storedItem() const
    {
        // The item's name contains the current API root, so this finds only a key saved for this
        // test's server. An empty result counts as no stored key.
        return secretToolLookup("krel:" + OpenAiService::apiRoot().toString() + ".generic.accesstoken", "generic");
    }

    // Constructed after the base class's members, so the application that a QWidget needs already
    // exists.
    QWidget parent;
    // Turns null once the sheet is deleted, which lets a test ask whether it is still there.
    QPointer<OpenAiLoginController> sheet;
};

TEST_F(OpenAiLoginTest, TestedKeyIsStoredTrimmed)
{
    EXPECT_EQ(unnamedControls(sheet).join(u", ").toStdString(), ""); // as a screen reader finds it
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    sheet->accessTokenTextField->setText("   ");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // The newline at the end must be gone from both the Authorization header and the stored token.
    sheet->accessTokenTextField->setText("sk-good\n");
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QSignalSpy ended(sheet.data(), &KrelSheetController::sheetEnded);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // The click itself locks the field; this is checked before waitFor() gives the answer a chance
    // to arrive.
    EXPECT_FALSE(sheet->accessTokenTextField->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    EXPECT_EQ(server.requests().first().header("Authorization").value_or(""), "Bearer sk-good");
    EXPECT_EQ(aiPromptOf(server.requests().first()), OpenAiService::testPrompt);
    EXPECT_EQ(QJsonDocument::fromJson(storedItem())["token"].toString(), "sk-good");
    EXPECT_TRUE(UserDefaults::standard().value(PreferenceKey::openAiLoggedIn));
}

TEST_F(OpenAiLoginTest, RejectedKeyStoresNothingAndKeepsTheSheet)
{
    answerWith(CannedReply::json(R"({"error":{"message":"Incorrect API key provided"}})", 401));
    QSignalSpy failed(sheet.data(), &OpenAiLoginController::loginFailed);
    sheet->accessTokenTextField->setText("sk-bad");
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !failed.isEmpty(); }));
    // Stops here if the sheet was deleted, as the lines below dereference it.
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->statusLabel->text(), "OpenAI error: Incorrect API key provided");
    EXPECT_TRUE(sheet->accessTokenTextField->isEnabled());
    EXPECT_TRUE(storedItem().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().value(PreferenceKey::openAiLoggedIn));
}


// From the Preferences window as a user goes: a wrong key, the right one, then Log Out.
TEST_F(OpenAiLoginTest, PreferencesLogInWithAWrongKeyThenTheRightOneAndLogOut)
{
    sheet->close();
    installAiFeature();
    // The answer depends on the key: the right one gets "Yes", any other a 401, so one handler
    // serves both attempts.
    server.setHandler([](const RecordedRequest& request) {
        if (request.header("Authorization").value_or("") == "Bearer sk-right-4711")
            return aiAnswer(QStringLiteral("Yes"));
        return CannedReply::json(R"({"error":{"message":"Incorrect API key provided"}})", 401);
    });
    // Capturing starts before a key is typed, so the check at the end covers both attempts.
    LogCapture log;
    QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
    window->showPreferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QAction* commit = window->toolbar()->actions().at(1);
    QTest::mouseClick(window->toolbar()->widgetForAction(commit), Qt::LeftButton);
    auto* pane = qobject_cast<CommitPreferencesController*>(window->activePane());
    ASSERT_TRUE(pane);
    QTest::mouseClick(pane->openAiLoginButton(), Qt::LeftButton);
    QPointer<OpenAiLoginController> login;
    ASSERT_TRUE(waitFor([&] {
        login = window->findChild<OpenAiLoginController*>();
        return login && login->isVisible();
    }));

    // The keys below go to whatever has the focus, so the sheet must be active and its field
    // focused before typing.
    login->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == login->accessTokenTextField; }));
    QTest::keyClicks(QApplication::focusWidget(), "sk-wrong-0815");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return login->statusLabel->text() == "OpenAI error: Incorrect API key provided"; }));
    EXPECT_TRUE(storedItem().isEmpty());

    // The key goes on being typed where it was: the field has the keys, the wrong key selected.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == login->accessTokenTextField; }));
    EXPECT_EQ(login->accessTokenTextField->selectedText(), "sk-wrong-0815");
    // Typing replaces the selection. Without it the field would hold both keys run together, and
    // the server would answer 401 again.
    QTest::keyClicks(QApplication::focusWidget(), "sk-right-4711");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Success deletes the sheet, which turns the pointer null; a rejected key would leave it open
    // and end the wait in failure.
    ASSERT_TRUE(waitFor([&] { return !login; }));
    EXPECT_EQ(QJsonDocument::fromJson(storedItem())["token"].toString(), "sk-right-4711");
    EXPECT_TRUE(pane->openAiStatusLabel()->isVisible());
    EXPECT_EQ(pane->openAiStatusLabel()->text(), "Logged in");
    ASSERT_TRUE(pane->openAiLogoutButton()->isVisible());

    // Neither key is written anywhere in the clear: not in the settings, not in the log.
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // The shift binds tighter than the comparison, so files of 1 MiB (1048576 bytes) or
            // more are passed over, as are those that cannot be opened.
            if (file.size() < 1 << 20 && file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                EXPECT_FALSE(text.contains("sk-right-4711") || text.contains("sk-wrong-0815")) << file.fileName().toStdString();
            }
        }
    }
    const QString logged = log.messages().join(u'\n');
    EXPECT_FALSE(logged.contains("sk-right-4711") || logged.contains("sk-wrong-0815"));

    // Logging out takes effect within the click: the item, the flag and the button are checked
    // without a wait.
    QTest::mouseClick(pane->openAiLogoutButton(), Qt::LeftButton);
    EXPECT_TRUE(storedItem().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().value(PreferenceKey::openAiLoggedIn));
    EXPECT_TRUE(pane->openAiLoginButton()->isVisible());
    window->close();
}

} // namespace
} // namespace krel::test
