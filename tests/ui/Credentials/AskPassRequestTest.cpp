/*
 * Checks how askpass requests are decoded, classified and shown, without starting git or the
 * helper. JSON text goes through parseAskPassRequest, and makeAskPassResponse builds the reply
 * that carries the same two process ids. Separately, an argument list becomes an AskPassRequest
 * with a kind, URL, user name and key path, and the same sort of list builds an AskPassController,
 * whose mode and fields are read back. Table rows are traced by their input, so a failure names
 * the prompt or text that caused it.
 */
#include "Credentials/AskPassController.h"
#include "Credentials/AskPassMessages.h"
#include "Credentials/AskPassRequest.h"
#include "ui/UiApplication.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

using RequestKind = AskPassRequest::Kind;
// Stands first in the argument lists, as a program's own path does; the prompt, when there is one,
// comes second.
const QString helperPath = QStringLiteral("/usr/libexec/krel/krel_askpasswd");

// A type that is nearly right is refused, not converted: "1" is no boolean, 1.5 is not cut down to
// process id 1, and one number among the arguments spoils the request. A missing key refuses it
// too, while an unknown extra key is ignored.
TEST(AskPassRequestText, DecodesOnlyWellTypedRequests)
{
    struct Case {
        const char* text;
        bool decodes;
    };
    // The first row is decoded again after the loop and its values compared, so it has to stay
    // first or the expectations there must change with it.
    const Case cases[] = {
        {R"({"krelProcessId":12,"noPrompt":true,"askPassProcessId":34,"arguments":["a","b"]})", true},
        {R"({"krelProcessId":12,"noPrompt":false,"askPassProcessId":34,"arguments":[],"extra":1})", true},
        {R"({"krelProcessId":12,"noPrompt":"1","askPassProcessId":34,"arguments":[]})", false},
        {R"({"krelProcessId":12,"noPrompt":true,"askPassProcessId":34,"arguments":[1]})", false},
        {R"({"krelProcessId":1.5,"noPrompt":true,"askPassProcessId":34,"arguments":[]})", false},
        {R"({"noPrompt":true,"askPassProcessId":34,"arguments":[]})", false},
        {R"([1,2])", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto args = parseAskPassRequest(QString::fromUtf8(c.text));
        EXPECT_EQ(args.has_value(), c.decodes);
    }
    const auto args = parseAskPassRequest(QString::fromUtf8(cases[0].text));
    ASSERT_TRUE(args);
    EXPECT_EQ(args->krelProcessId, 12);
    EXPECT_EQ(args->askPassProcessId, 34);
    EXPECT_TRUE(args->noPrompt);
    EXPECT_EQ(args->arguments, (QStringList{"a", "b"}));
}

TEST(AskPassRequestText, ACancelCarriesAnEmptyValue)
{
    const auto text = makeAskPassResponse(7, 9, QString());
    ASSERT_TRUE(text);
    const QJsonObject object = QJsonDocument::fromJson(text->toUtf8()).object();
    EXPECT_EQ(object.value("krelProcessId").toInteger(), 7);
    EXPECT_EQ(object.value("askPassProcessId").toInteger(), 9);
    // toString() gives an empty string for a missing or null value as well, so the comparison
    // below proves nothing without this check that the key holds a string.
    ASSERT_TRUE(object.value("value").isString());
    EXPECT_EQ(object.value("value").toString(), QString());
}

TEST(AskPassPrompt, PromptsAreClassifiedByWhatTheyAskFor)
{
    struct Case {
        const char* prompt;
        RequestKind kind;
        const char* url;      // as the URL reads back
        const char* username; // decoded
        const char* keyPath;
    };
    const Case cases[] = {
        {"Username for 'https://host.example:8443': ", RequestKind::repositoryUsername, "https://host.example:8443", "", ""},
        {"Password for 'https://me@host.example': ", RequestKind::internetPassword, "https://me@host.example", "me", ""},
        {"Password for 'https://me%40mail.example@host.example': ", RequestKind::internetPassword,
         "https://me%40mail.example@host.example", "me@mail.example", ""},
        {"Password for 'https://host.example': ", RequestKind::genericPassword, "", "", ""},
        {"Enter passphrase for key '/home/u/.ssh/id_ed25519': ", RequestKind::sshPassphrase, "", "", "/home/u/.ssh/id_ed25519"},
        {"git@127.0.0.1's password: ", RequestKind::internetPassword, "ssh://git@127.0.0.1", "git", ""},
        {"The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
         "ED25519 key fingerprint is SHA256:x.\nAre you sure you want to continue connecting (yes/no/[fingerprint])? ",
         RequestKind::hostKeyConfirmation, "", "", ""},
        {"The authenticity of host 'h' can't be established.", RequestKind::genericPassword, "", "", ""},
        {"Password for 'not a url': ", RequestKind::genericPassword, "", "", ""},
        {"Something else entirely", RequestKind::genericPassword, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        const AskPassRequest request = AskPassRequest::parse({helperPath, QString::fromUtf8(c.prompt)});
        EXPECT_EQ(request.kind, c.kind);
        // An empty `url` column means the URL is not compared, so those rows make no claim about
        // it. User name and key path are compared for each row, empty ones included.
        if (*c.url) {
            EXPECT_EQ(request.url.toString(), QString::fromUtf8(c.url));
        }
        EXPECT_EQ(request.username, QString::fromUtf8(c.username));
        EXPECT_EQ(request.keyPath, QString::fromUtf8(c.keyPath));
    }
    // Even a list without the helper's path is accepted and falls back to the generic kind.
    EXPECT_EQ(AskPassRequest::parse({}).kind, RequestKind::genericPassword);
}

TEST(AskPassPrompt, AUserNameAndPasswordInAUrlAreSplitAtTheColon)
{
    const auto url = AskPassRequest::parseUrl(QStringLiteral("https://me@mail.example:p:w@host.example/r.git"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->userName(), QStringLiteral("me@mail.example"));
    EXPECT_EQ(url->password(), QStringLiteral("p:w"));
    EXPECT_EQ(url->host(), QStringLiteral("host.example"));
    EXPECT_FALSE(AskPassRequest::parseUrl(QStringLiteral("/no/scheme")));
}

TEST(AskPassSheet, TheModeFollowsThePromptAndTheValueItsField)
{
    // Qt needs its application object before the first widget is constructed.
    uiApplication();
    struct Case {
        const char* prompt; // null: the helper's path alone
        AskPassController::RequestMode mode;
        const char* description;
        bool plainShown;
    };
    using Mode = AskPassController::RequestMode;
    // Only the user name prompt shows the plain field. ssh's password prompt is replaced by the
    // fixed sentence, also used when there is no prompt, while the other prompts appear word for
    // word.
    const Case cases[] = {
        {nullptr, Mode::genericPassword, "The remote host requires a password:", false},
        {"git@host's password: ", Mode::genericPassword, "The remote host requires a password:", false},
        {"Password for 'https://me@h': ", Mode::repositoryPassword, "Password for 'https://me@h': ", false},
        {"Username for 'https://h': ", Mode::repositoryUsername, "Username for 'https://h': ", true},
        {"Enter passphrase for key '/k': ", Mode::genericPassword, "Enter passphrase for key '/k': ", false},
        {"Enter passphrase: ", Mode::genericPassword, "Enter passphrase: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt ? c.prompt : "(none)");
        QStringList arguments{helperPath};
        if (c.prompt)
            arguments << QString::fromUtf8(c.prompt);
        AskPassController sheet(arguments);
        EXPECT_EQ(sheet.requestMode(), c.mode);
        EXPECT_EQ(sheet.informativeLabel->text(), QString::fromUtf8(c.description));
        // isHidden() tells whether the field itself was hidden, so it works before show();
        // isVisible() would still be false for both fields here.
        EXPECT_EQ(!sheet.inputTextField->isHidden(), c.plainShown);
        EXPECT_EQ(!sheet.inputSecureTextField->isHidden(), !c.plainShown);
        // The geometry read below is settled only once the sheet is shown and its layout has run.
        sheet.show();
        // The field stands on its label's line.
        const QRect field = (c.plainShown ? sheet.inputTextField : sheet.inputSecureTextField)->geometry();
        const int labelMiddle = sheet.inputLabel->geometry().center().y();
        EXPECT_TRUE(field.top() <= labelMiddle && labelMiddle <= field.bottom());
        // Both fields get a text, the hidden one too, so enteredValue() has to choose by mode and
        // cannot pass by taking whichever field is filled.
        sheet.inputTextField->setText(QStringLiteral("plain"));
        sheet.inputSecureTextField->setText(QStringLiteral("secure"));
        EXPECT_EQ(sheet.enteredValue(), c.plainShown ? QStringLiteral("plain") : QStringLiteral("secure"));
    }
}

} // namespace
} // namespace krel::test
