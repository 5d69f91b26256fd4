#include "ui/AI/AiTestSupport.h"

#include "AI/OpenAiLoginController.h"
#include "ui/AccessibleNames.h"
#include "support/SecretTool.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace krel::test {
namespace {

class OpenAiLoginTest : public AiServiceTest {
protected:
    void SetUp() override
    {
        AiServiceTest::SetUp();
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
        parent.show();
        sheet = OpenAiLoginController::show(&parent);
    }
    QByteArray storedItem() const
    {
        return secretToolLookup("krel:" + OpenAiService::apiRoot().toString() + ".generic.accesstoken", "generic");
    }

    QWidget parent;
    QPointer<OpenAiLoginController> sheet;
};

TEST_F(OpenAiLoginTest, TestedKeyIsStoredTrimmed)
{
    EXPECT_EQ(unnamedControls(sheet).join(u", ").toStdString(), ""); // as a screen reader finds it
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    sheet->accessTokenTextField->setText("   ");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    sheet->accessTokenTextField->setText("sk-good\n");
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QSignalSpy ended(sheet.data(), &KrelSheetController::sheetEnded);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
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
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->statusLabel->text(), "OpenAI error: Incorrect API key provided");
    EXPECT_TRUE(sheet->accessTokenTextField->isEnabled());
    EXPECT_TRUE(storedItem().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().value(PreferenceKey::openAiLoggedIn));
}

} // namespace
} // namespace krel::test
