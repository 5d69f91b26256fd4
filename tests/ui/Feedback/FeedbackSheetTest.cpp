/*
 * Drives the feedback sheet in a real window against a local HTTP server that records what it is
 * sent. SetUp points the controller's static endpoint at that server and forgets the remembered
 * address and the unfinished form. Each test then opens the sheet through its window action, fills
 * it, and sends or cancels. What is kept from one sheet to the next lives outside the sheet, in
 * the shared command and the user defaults, so tests reopen it to see what comes back.
 */
#include "Feedback/FeedbackWindowController.h"
#include "ui/GivenServices.h"
#include "Feedback/ShowFeedbackSheetCommand.h"
#include "Window/WindowActions.h"
#include "platform/StringHelper.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/Window/WindowTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>

using namespace krel;
using namespace krel::test;

namespace {

const Preference<PreferenceKey::Text> lastEmail{"lastFeedbackEmail"};

class FeedbackSheetTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        changeServices(ShowFeedbackSheetCommand::addTo);
        // The shared command and the defaults outlive a test: a form or address left there would
        // prefill the next sheet.
        ShowFeedbackSheetCommand::shared().incompletedSession.reset();
        UserDefaults::standard().remove(lastEmail);
        // The lambda reads the member at each request, so a test changes the next answer by
        // assigning `reply` before it sends.
        server = std::make_unique<RecordingServer>([this](const RecordedRequest&) { return reply; });
        FeedbackWindowController::endpoint = server->url(QStringLiteral("/feedback"));
        repo.commit("first", {{"a.txt", "a"}});
        tab = open(repo.path());
    }
    void TearDown() override
    {
        // The endpoint is static and would otherwise go on naming a server that is destroyed with
        // this fixture.
        FeedbackWindowController::endpoint = FeedbackWindowController::defaultEndpoint();
        WindowTest::TearDown();
    }
    FeedbackWindowController* openSheet()
    {
        tab->mainWindow()->actions()->action(QStringLiteral("showFeedbackSheet"))->trigger();
        FeedbackWindowController* sheet = nullptr;
        // The search is repeated until the tab has a visible sheet. After a timeout the method
        // still returns, perhaps with null, so callers assert the result.
        EXPECT_TRUE(waitFor([&] { return (sheet = tab->findChild<FeedbackWindowController*>()) && sheet->isVisible(); }));
        return sheet;
    }
    static void fill(FeedbackWindowController* sheet, const QString& description, const QString& details,
                     const QString& email)
    {
        sheet->descriptionTextField()->setText(description);
        sheet->detailsTextView()->setPlainText(details);
        sheet->emailTextField()->setText(email);
    }
    // Sends and waits for the answer; true when the sheet closed.
    static bool send(FeedbackWindowController* sheet)
    {
        // The spy is connected before the click so that no answer is missed. If none comes, the
        // nested value(0) calls give an invalid QVariant, which reads as false instead of indexing
        // an empty list.
        QSignalSpy answered(sheet, &FeedbackWindowController::answered);
        sheet->submitButton->click();
        EXPECT_TRUE(waitFor([&] { return answered.count() == 1; }));
        return answered.value(0).value(0).toBool();
    }

    std::unique_ptr<RecordingServer> server;
    CannedReply reply = CannedReply::json(R"({"success":"true"})");
    TestRepo repo;
    KrelWindowController* tab = nullptr;
};

TEST_F(FeedbackSheetTest, TheRequestCarriesTheFormAndAnAcceptedAnswerClosesTheSheet)
{
    FeedbackWindowController* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // A description of one letter, with the other fields empty, is not enough to send.
    fill(sheet, "C", "", "");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    fill(sheet, "Crash", "It fell over", "me@example.com");
    EXPECT_TRUE(sheet->submitButton->isEnabled());

    // An accepted sheet is destroyed a little later, so the wait below needs a pointer that turns
    // null.
    QPointer<FeedbackWindowController> watched(sheet);
    EXPECT_TRUE(send(sheet));
    ASSERT_EQ(server->requests().size(), 1);
    const RecordedRequest request = server->requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/feedback");
    EXPECT_EQ(request.header("content-type"), "application/json;charset=UTF-8");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // QJsonObject::keys() is sorted, hence the alphabetical list; comparing all of it also rules
    // out further fields.
    EXPECT_EQ(body.keys(), (QStringList{"description", "details", "token", "userEmail"}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(body.value("token").toString())
                    .hasMatch());
    EXPECT_EQ(body.value("userEmail").toString(), "me@example.com");
    // Sending adds to what was typed: the description gets the platform in front, the details a
    // signature below a line of two dashes.
    EXPECT_EQ(body.value("description").toString(), "Linux: Crash");
    EXPECT_EQ(body.value("details").toString(), "It fell over\n\n--\n" + StringHelper::userAgentString() +
                                                    " on Linux " + QSysInfo::prettyProductName());
    EXPECT_TRUE(waitFor([&] { return !watched; }));
    EXPECT_EQ(UserDefaults::standard().value(lastEmail), "me@example.com");
    // With no unfinished form kept, the next sheet starts blank except for the address, which
    // comes from the defaults.
    EXPECT_FALSE(ShowFeedbackSheetCommand::shared().incompletedSession);

    FeedbackWindowController* again = openSheet();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->descriptionTextField()->text(), "");
    EXPECT_EQ(again->detailsTextView()->toPlainText(), "");
    EXPECT_EQ(again->emailTextField()->text(), "me@example.com");
}

TEST_F(FeedbackSheetTest, AnyOtherAnswerKeepsTheFormAndRemembersTheAddress)
{
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost));
    // Aborting each connection makes the send end in a network error instead of an HTTP answer.
    // The loop is there because one signal may stand for several pending connections.
    QObject::connect(&dropping, &QTcpServer::newConnection, &dropping, [&dropping] {
        while (QTcpSocket* socket = dropping.nextPendingConnection())
            socket->abort();
    });
    const QUrl droppingUrl(QStringLiteral("http://127.0.0.1:%1/feedback").arg(dropping.serverPort()));
    // Acceptance takes the string "true", as in the fixture's default reply. The boolean true, the
    // string "false", a missing key, an array and a lost connection all count as failures.
    const struct {
        QByteArray answer; // empty: the connection is dropped
        QString email;
    } cases[] = {
        {R"({"success":true})", "a@example.com"},
        {R"({"success":"false"})", "b@example.com"},
        {"{}", ""},
        {"[\"success\"]", "c@example.com"},
        {"", "d@example.com"},
    };
    // One sheet serves all the cases, so each round also relies on the failed send before it
    // having left the form usable.
    FeedbackWindowController* sheet = openSheet();
    ASSERT_TRUE(sheet);
    for (const auto& [answer, email] : cases) {
        reply = CannedReply::json(answer);
        // The endpoint changes while the sheet is open, so the last case reaches the dropping
        // server only if the sheet reads it at each send.
        FeedbackWindowController::endpoint = answer.isEmpty() ? droppingUrl : server->url(QStringLiteral("/feedback"));
        fill(sheet, "Slow", "Scrolling stutters", email);
        EXPECT_FALSE(send(sheet)) << answer.toStdString();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->submitButton->isEnabled());
        EXPECT_TRUE(sheet->descriptionTextField()->isEnabled());
        EXPECT_EQ(sheet->detailsTextView()->toPlainText(), "Scrolling stutters");
        EXPECT_EQ(UserDefaults::standard().value(lastEmail), email);
    }
}

TEST_F(FeedbackSheetTest, ACancelledFormComesBackAsItWas)
{
    UserDefaults::standard().set(lastEmail, QStringLiteral("kept@example.com"));
    FeedbackWindowController* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->emailTextField()->text(), "kept@example.com");
    fill(sheet, "Idea", "Dark icons", "");
    QPointer<FeedbackWindowController> watched(sheet);
    sheet->cancelButton->click();
    // The old sheet has to be gone before the next opening, or findChild could return it instead
    // of the restored one.
    ASSERT_TRUE(waitFor([&] { return !watched; }));

    FeedbackWindowController* again = openSheet();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->descriptionTextField()->text(), "Idea");
    EXPECT_EQ(again->detailsTextView()->toPlainText(), "Dark icons");
    // An emptied address stays empty instead of falling back to the last one sent.
    EXPECT_EQ(again->emailTextField()->text(), "");
    EXPECT_TRUE(server->requests().isEmpty());
}

} // namespace
