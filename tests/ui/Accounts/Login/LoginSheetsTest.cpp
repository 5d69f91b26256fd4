/*
 * Drives the sign-in sheets against a local HTTP server and compares the outcome in three places:
 * the account manager, its file and the keyring. The fixture owns the folder, the server and the
 * manager; most tests bind a sheet to that manager with opened(), fill it in and submit it with
 * signIn(), then read the status label or the account. The token typed picks the server's reply,
 * so choosing a token chooses the scenario. The last test runs this program a second time in a
 * session of its own.
 */
#include "Accounts/List/AccountManager.h"
#include "Accounts/Login/BitbucketLoginController.h"
#include "Accounts/Login/BitbucketServerLoginController.h"
#include "Accounts/Login/GitHubEnterpriseLoginController.h"
#include "Accounts/Login/GitHubLoginController.h"
#include "Accounts/Login/GitLabLoginController.h"
#include "Accounts/Login/GiteaLoginController.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "platform/Consts.h"
#include "support/LogCapture.h"
#include "support/SecretTool.h"
#include "support/TestRepo.h"
#include "ui/Hosting/HostingFixtures.h"
#include "ui/AccessibleActions.h"
#include "ui/AccessibleNames.h"
#include "ui/Hosting/RecordingServer.h"

#include <QComboBox>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

namespace krel::test {
namespace {

// One server that plays every service: each answers its own user request for the token "good".
CannedReply loginReply(const RecordedRequest& request)
{
    // Authorization wins over Private-Token. A request with neither gives an empty value, which
    // matches none of the token branches and so ends at the 401, except for the users/stash path,
    // which looks at no header.
    const QByteArray auth = request.header("Authorization").value_or(request.header("Private-Token").value_or(""));
    const auto user = [](const char* json) { return CannedReply::json(json); };
    // The end of the path is compared because the server address may have a path of its own: with
    // "/Ghe" typed, the request is for "/Ghe/api/v3/user".
    if (request.path.endsWith("/api/v3/user") && auth == "Bearer good")
        return user(R"({"login":"ann","avatar_url":"https://x.example.com/a.png"})");
    if (request.path.endsWith("/api/v3/user") && auth == "Bearer other")
        return user(R"({"login":"bob","avatar_url":"https://x.example.com/b.png"})");
    if (request.path == "/api/v1/user" && auth == "Bearer good")
        return user(R"({"login":"tea","avatar_url":"https://x.example.com/t.png"})");
    if (request.path == "/api/v1/user" && auth == "Bearer plain")
        return user(R"({"login":"plain"})"); // no picture: no "avatar_url"
    if (request.path == "/api/v1/user" && (auth == "Bearer slow" || auth == "Bearer never")) {
        // "slow" answers within the tests' transfer timeout, "never" after it.
        CannedReply reply = user(R"({"login":"tea"})");
        reply.delayMs = auth == "Bearer slow" ? 700 : 4000;
        return reply;
    }
    if (request.path == "/api/v4/user" && auth == "good")
        return user(R"({"username":"lab"})");
    // The "scope" value is what the sheet reports: the failure test expects "api" from here in its
    // status text.
    if (request.path == "/api/v4/user" && auth == "scopeless")
        return CannedReply::json(R"({"error":"insufficient_scope","scope":"api"})", 403);
    // The body says nothing about the user. The name comes in the X-AUSERNAME header, and the
    // users/stash branch below answers for that same name, so the two must be changed together.
    if (request.path == "/rest/api/1.0/application-properties" && auth == "Bearer good") {
        CannedReply reply = user(R"({"version":"8.0"})");
        reply.headers.append(std::pair<QByteArray, QByteArray>("X-AUSERNAME", "stash"));
        return reply;
    }
    if (request.path == "/rest/api/1.0/users/stash")
        return user(R"({"name":"stash","displayName":"Stash","links":{"self":[{"href":"http://127.0.0.1/users/stash"}]}})");
    if (request.path == "/user" && auth == "token good")
        return user(R"({"login":"octo","avatar_url":"https://x.example.com/o.png"})");
    // The e-mail address and the token are joined with a colon and encoded, so this branch answers
    // only when the sheet sent both of them in that order.
    if (request.path == "/2.0/user" && auth == "Basic " + QByteArray("me@example.com:good").toBase64())
        return user(R"({"username":"bucket","links":{"avatar":{"href":"https://x.example.com/b.png"}}})");
    // Tokens such as "bad" and "wrong" need no branch of their own: whatever is not matched above
    // is refused here.
    return CannedReply::json(R"({"message":"Bad credentials"})", 401);
}

class LoginSheetsTest : public HostingTest {
public:
    void TearDown() override
    {
        // Logged out while the manager, its file and the server still exist; the members are
        // destroyed only after TearDown.
        for (const AccountPtr& account : accounts_.accounts())
            accounts_.logOut(*account);
        HostingTest::TearDown();
    }
    QString accountsFile() const { return QDir(QString::fromStdString(dir_.path())).filePath("accounts.json"); }

    // Types the texts, presses Submit and waits for the run to end.
    static bool signIn(LoginSheet* sheet, const QList<std::pair<QLineEdit*, QString>>& texts)
    {
        // Clearing first lets a second call on the same sheet replace what a refused attempt left
        // behind. Fields that are not listed keep their text, so a renewal passes just the token.
        for (const auto& [field, text] : texts) {
            field->clear();
            QTest::keyClicks(field, text);
        }
        // False here means the sheet would not let the user submit. True at the end means only
        // that the run ended, refused or not, so callers go on to check the status text or the
        // account.
        if (!sheet->submitButton->isEnabled())
            return false;
        QSignalSpy ended(sheet, &LoginSheet::signInEnded);
        sheet->submitButton->click();
        // Waiting runs the event loop, which the request needs to make progress. It counts signals
        // that arrive from now on, for up to 10 seconds.
        return ended.wait(10000);
    }
    // The manager is set before the sheet opens, so that what it keeps lands in accounts_ and the
    // temporary file, where the tests look. The caller gets the ownership back and must hold the
    // sheet until its run is over.
    template <class Sheet> std::unique_ptr<Sheet> opened(std::unique_ptr<Sheet> sheet)
    {
        sheet->setAccountManager(accounts_);
        sheet->open();
        return sheet;
    }
    QString server() const { return server_.url().toString(); }

    // The order of these members matters: accountsFile() reads dir_ while accounts_ is being
    // built, and destruction in reverse order keeps the folder and the server until the manager is
    // gone.
    TempDir dir_;
    RecordingServer server_{&loginReply};
    AccountManager accounts_{accountsFile()};
};

// Each entry of the table opens a sheet, signs in and hands the sheet back; the loop then compares
// its account with the rest of the entry. The six accounts gather in one manager, so the file read
// at the end holds them all.
TEST_F(LoginSheetsTest, EachSheetKeepsItsAccountAndItsTokenOnlyInTheKeychain)
{
    const QString port = QString::number(server_.port());
    struct Case {
        // A function rather than a finished sheet, because the sheets have different fields to
        // fill, and because the sign-in then runs inside the loop, under the trace that names its
        // service.
        std::function<std::unique_ptr<LoginSheet>(LoginSheetsTest&)> sheet;
        RemoteType kind;
        QString serverUrl;
        QString user;
        std::optional<QString> email;
        bool notifications;
        QString token;
    };
    const QList<Case> cases{
        // Only scheme and host are lowered; one trailing slash goes.
        {[&](LoginSheetsTest& t) {
             auto sheet = t.opened(std::make_unique<GitHubEnterpriseLoginController>(nullptr));
             EXPECT_TRUE(signIn(sheet.get(), {{sheet->serverUrlTextField, "HTTP://127.0.0.1:" + port + "/Ghe/"},
                                              {sheet->accessTokenTextField, "good"}}));
             return sheet;
         },
         RemoteType::GitHubEnterprise, "http://127.0.0.1:" + port + "/Ghe", "ann", std::nullopt, false, "good"},
        {[&](LoginSheetsTest& t) {
             // Gitea is the one entry that expects notifications to be on after a first sign-in.
             auto sheet = t.opened(std::make_unique<GiteaLoginController>(nullptr));
             EXPECT_TRUE(signIn(sheet.get(), {{sheet->serverUrlTextField, t.server()}, {sheet->accessTokenTextField, "good"}}));
             return sheet;
         },
         RemoteType::Gitea, server(), "tea", std::nullopt, true, "good"},
        {[&](LoginSheetsTest& t) {
             auto sheet = t.opened(std::make_unique<GitLabLoginController>(std::nullopt, nullptr));
             EXPECT_TRUE(signIn(sheet.get(), {{sheet->serverUrlTextField, t.server()}, {sheet->accessTokenTextField, "good"}}));
             return sheet;
         },
         RemoteType::GitLabServer, server(), "lab", std::nullopt, false, "good"},
        {[&](LoginSheetsTest& t) {
             auto sheet = t.opened(std::make_unique<BitbucketServerLoginController>(nullptr));
             EXPECT_TRUE(signIn(sheet.get(), {{sheet->serverUrlTextField, t.server()}, {sheet->accessTokenTextField, "good"}}));
             return sheet;
         },
         RemoteType::BitbucketServer, server(), "stash", std::nullopt, false, "good"},
        {[&](LoginSheetsTest& t) {
             // The endpoint sends the requests to the local server, while the account still
             // records the public address. That is why the expected address below comes from
             // Consts and not from server().
             auto sheet = t.opened(std::make_unique<GitHubLoginController>(
                 nullptr, nullptr, LoginSheet::ServiceEndpoints{t.server_.url(), {}}));
             // Looked up by the item's data and not by its position, so the order of the entries
             // in the list does not matter.
             sheet->authenticationTypePopUpButton->setCurrentIndex(sheet->authenticationTypePopUpButton->findData(1));
             EXPECT_TRUE(signIn(sheet.get(), {{sheet->tokenTextField, "good"}}));
             return sheet;
         },
         RemoteType::GitHub, Consts::gitHub().toString(), "octo", std::nullopt, false, "good"},
        {[&](LoginSheetsTest& t) {
             auto sheet = t.opened(std::make_unique<BitbucketLoginController>(
                 nullptr, nullptr, LoginSheet::ServiceEndpoints{t.server_.url(), {}}));
             sheet->authenticationTypePopUpButton->setCurrentIndex(sheet->authenticationTypePopUpButton->findData(1));
             // The e-mail address typed becomes the account's email, while its user name,
             // "bucket", comes from the server's reply.
             EXPECT_TRUE(signIn(sheet.get(), {{sheet->emailTextField, "me@example.com"},
                                              {sheet->passwordSecureTextField, "good"}}));
             return sheet;
         },
         RemoteType::Bitbucket, Consts::bitbucket().toString(), "bucket", QString("me@example.com"), false, "good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(displayName(c.kind).toStdString());
        auto sheet = c.sheet(*this);
        // Stops the test here, since the next line dereferences the account; the status text says
        // why the sign-in failed.
        ASSERT_TRUE(sheet->account()) << sheet->statusLabel->text().toStdString();
        const Account& account = *sheet->account();
        EXPECT_EQ(sheet->result.kind(), KrelSheetResult::Kind::success);
        EXPECT_EQ(account.serviceType(), c.kind);
        EXPECT_EQ(account.serverUrl().toString(), c.serverUrl);
        EXPECT_EQ(account.username(), c.user);
        EXPECT_EQ(account.email(), c.email);
        EXPECT_EQ(account.enableNotifications(), c.notifications);
        // The sheet holding an account is not enough: the manager must find it too, by host and
        // user name.
        EXPECT_TRUE(accounts_.account(account.host(), c.user));
        // The key is built from the address as stored, not as typed: the first entry is looked up
        // under "krel:", then its address ending in "/Ghe", then ".ann.accesstoken". The value is
        // a small JSON object around the token.
        EXPECT_EQ(secretToolLookup("krel:" + c.serverUrl + "." + c.user + ".accesstoken", c.user),
                  R"({"token":")" + c.token.toUtf8() + R"("})");
    }
    QFile file(accountsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // Finding "ann" shows that the accounts were written, so that the missing token below cannot
    // be explained by an empty file. No other expected value contains "good", which keeps the
    // search exact.
    EXPECT_TRUE(stored.contains("\"ann\""));
    EXPECT_FALSE(stored.contains("good"));
}

TEST_F(LoginSheetsTest, AFieldTakesTheKeysAndAScreenReaderNamesEveryControl)
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    // Made with new and not deleted here: a sheet shown with showSheet goes away by itself after
    // it is cancelled.
    for (LoginSheet* sheet : std::initializer_list<LoginSheet*>{new GiteaLoginController(nullptr),
                                                                new GitHubLoginController(nullptr)}) {
        SCOPED_TRACE(sheet->metaObject()->className());
        // Turns null when the sheet is destroyed, which is what the wait at the end of the loop
        // looks for.
        QPointer<LoginSheet> shown(sheet);
        sheet->showSheet(&window);
        // The keys start where reading starts (GitHub's choice of sign-in is above its fields):
        // a field with only the buttons before it.
        QWidget* field = sheet->focusWidget();
        EXPECT_TRUE((qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)) && field->isVisible())
            << "the keys start in a field";
        // Shift+Tab goes one step back through the focus order, which is a ring. From the first
        // field it lands on a button; from a later field it would land on the field before.
        QTest::keyClick(field, Qt::Key_Backtab);
        EXPECT_TRUE(sheet->focusWidget() == sheet->submitButton || sheet->focusWidget() == sheet->cancelButton)
            << "the keys start in the first field";
        // Comparing the joined names with an empty text, instead of testing for emptiness, makes a
        // failure print the controls that lack a name.
        EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "");
        sheet->cancelSheet();
        // The deletion happens in the event loop. Waiting for it keeps the next sheet from opening
        // over one that is still there.
        ASSERT_TRUE(waitFor([&] { return !shown; }));
    }
}

TEST_F(LoginSheetsTest, TheTokenHintIsShownWhole)
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    auto* gitHub = new GitHubLoginController(nullptr);
    auto* bitbucket = new BitbucketLoginController(nullptr);
    for (LoginSheet* sheet : std::initializer_list<LoginSheet*>{gitHub, bitbucket}) {
        SCOPED_TRACE(sheet->metaObject()->className());
        QPointer<LoginSheet> shown(sheet);
        sheet->showSheet(&window);
        // The label's width is settled by the layout of a shown window, and the height it needs
        // depends on that width.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // The selector is a member of each of the two classes and is reached through the typed
        // pointers, as the loop variable is only a LoginSheet.
        QComboBox* method = sheet == gitHub ? gitHub->authenticationTypePopUpButton : bitbucket->authenticationTypePopUpButton;
        method->setCurrentIndex(method->findData(1)); // the token, whose hint wraps
        QLabel* hint = sheet->hintLabel;
        ASSERT_TRUE(hint->isVisible());
        // heightForWidth is the height the wrapped text needs at the label's present width; a
        // lower label would cut off lines. The new hint is laid out by later events, hence the
        // wait.
        EXPECT_TRUE(waitFor([&] { return hint->height() >= hint->heightForWidth(hint->width()); }))
            << hint->height() << " < " << hint->heightForWidth(hint->width());
        sheet->cancelSheet();
        ASSERT_TRUE(waitFor([&] { return !shown; }));
    }
    // Gitea's appears once the address is typed.
    auto* gitea = new GiteaLoginController(nullptr);
    QPointer<LoginSheet> shown(gitea);
    gitea->showSheet(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gitea));
    QTest::keyClicks(gitea->serverUrlTextField, "https://tea.example.com");
    QLabel* hint = gitea->hintLabel;
    ASSERT_TRUE(hint->isVisible());
    EXPECT_TRUE(waitFor([&] { return hint->height() >= hint->heightForWidth(hint->width()); }))
        << hint->height() << " < " << hint->heightForWidth(hint->width());
    gitea->cancelSheet();
    ASSERT_TRUE(waitFor([&] { return !shown; }));
}

TEST_F(LoginSheetsTest, SubmitFollowsTheAddressRulesAndTokensEchoAsPasswords)
{
    // These sheets are not opened. The address is set directly and updateSubmitButton is called by
    // hand, so the rule is tested apart from the typing that normally leads to it.
    GitHubEnterpriseLoginController enterprise(nullptr);
    GiteaLoginController gitea(nullptr);
    BitbucketServerLoginController bitbucketServer(nullptr);
    struct Case {
        QString address;
        bool usable;
    };
    // An https address with a host is usable, and plain http is usable for this machine alone, by
    // number or as localhost. Blanks, a missing scheme, another scheme and a user name in the
    // address, with or without a password, are not.
    for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{"https://git.example.com", true},
                          Case{"http://git.example.com", false}, Case{"git.example.com", false},
                          Case{"ftp://git.example.com", false}, Case{"http://127.0.0.1:8080/x", true},
                          Case{"http://localhost", true}, Case{"https://u:pw@git.example.com", false},
                          Case{"https://u@git.example.com", false}}) {
        for (ServerTokenLoginSheet* sheet : std::initializer_list<ServerTokenLoginSheet*>{&enterprise, &gitea, &bitbucketServer}) {
            sheet->serverUrlTextField->setText(c.address);
            sheet->updateSubmitButton();
            // The token field is still empty here, so an enabled button also shows that the rule
            // looks at the address and leaves the token to the server.
            EXPECT_EQ(sheet->submitButton->isEnabled(), c.usable) << c.address.toStdString();
            EXPECT_EQ(sheet->accessTokenTextField->echoMode(), QLineEdit::Password);
        }
    }

    // The Gitea hint links to the server's token page while the address is usable.
    gitea.serverUrlTextField->setText("https://tea.example.com/");
    gitea.updateSubmitButton();
    // isHidden tells the label's own state. isVisible would be false whatever the sheet decided,
    // because its window is not shown.
    EXPECT_FALSE(gitea.hintHyperlinkLabel->isHidden());
    // The slash typed at the end of the address is not doubled when the path is added.
    EXPECT_EQ(gitea.hintHyperlinkLabel->url(), "https://tea.example.com/user/settings/applications");
    gitea.serverUrlTextField->setText("tea");
    gitea.updateSubmitButton();
    EXPECT_TRUE(gitea.hintHyperlinkLabel->isHidden());

    // GitLab: exactly the public site's address is GitLab, anything else a GitLab Server.
    GitLabLoginController gitLab(Consts::gitLab(), nullptr);
    struct Kind {
        QString address;
        QString heading;
    };
    // One added slash is enough to turn "GitLab" into "GitLab Server", so the address is compared
    // as exact text. The hint goes with the "GitLab" heading and is hidden for the others.
    for (const Kind& k : {Kind{Consts::gitLab().toString(), "GitLab"}, Kind{Consts::gitLab().toString() + "/", "GitLab Server"},
                          Kind{"https://gitlab.example.com", "GitLab Server"}}) {
        gitLab.serverUrlTextField->setText(k.address);
        gitLab.updateSubmitButton();
        EXPECT_EQ(gitLab.messageLabel->text(), k.heading);
        EXPECT_EQ(gitLab.hintLabel->isHidden(), k.heading != "GitLab");
        EXPECT_TRUE(gitLab.submitButton->isEnabled()); // an empty token is the server's to refuse
    }

    // The sheets with a choice: blank input keeps Submit off; the token fields hide what is typed.
    GitHubLoginController gitHub(nullptr);
    gitHub.authenticationTypePopUpButton->setCurrentIndex(gitHub.authenticationTypePopUpButton->findData(1));
    // Two spaces are as good as nothing: the text is judged without its blanks.
    gitHub.tokenTextField->setText("  ");
    gitHub.updateSubmitButton();
    EXPECT_FALSE(gitHub.submitButton->isEnabled());
    EXPECT_EQ(gitHub.tokenTextField->echoMode(), QLineEdit::Password);
    BitbucketLoginController bitbucket(nullptr);
    bitbucket.authenticationTypePopUpButton->setCurrentIndex(bitbucket.authenticationTypePopUpButton->findData(1));
    // The password is left empty, which shows that the e-mail address alone does not enable
    // Submit.
    bitbucket.emailTextField->setText("me@example.com");
    bitbucket.updateSubmitButton();
    EXPECT_FALSE(bitbucket.submitButton->isEnabled());
    EXPECT_EQ(bitbucket.passwordSecureTextField->echoMode(), QLineEdit::Password);
}

TEST_F(LoginSheetsTest, AFailureKeepsTheFieldsAndARenewalByAnotherUserReplacesTheAccount)
{
    // Starts with a new account that the server turns down for a missing scope. The renewal of an
    // existing account follows further down, on a second sheet.
    auto gitLab = opened(std::make_unique<GitLabLoginController>(std::nullopt, nullptr));
    ASSERT_TRUE(signIn(gitLab.get(), {{gitLab->serverUrlTextField, server()}, {gitLab->accessTokenTextField, "scopeless"}}));
    EXPECT_EQ(gitLab->statusLabel->text(), "Required privileges: api");
    EXPECT_TRUE(gitLab->isVisible());
    EXPECT_EQ(gitLab->serverUrlTextField->text(), server());
    EXPECT_EQ(gitLab->accessTokenTextField->text(), "scopeless");
    EXPECT_TRUE(gitLab->submitButton->isEnabled());
    EXPECT_TRUE(accounts_.accounts().isEmpty());
    // Typing hides the failure.
    QTest::keyClicks(gitLab->accessTokenTextField, "x");
    EXPECT_TRUE(gitLab->statusLabel->isHidden());

    const QUrl serverUrl = server_.url();
    // Puts the token in the keyring and the account in the manager by hand, as if "ann" had signed
    // in before, so that the renewal has both to replace.
    PrivateAccessTokenAuthentication(serverUrl, "ann", Secret("good")).save();
    AccountPtr old = Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken, serverUrl,
                                     std::nullopt, "ann", std::nullopt);
    accounts_.addOrReplace(old);
    auto renewal = opened(std::make_unique<GitHubEnterpriseLoginController>(old));
    // The old account fills in the address, but the token has to be typed anew.
    EXPECT_EQ(renewal->serverUrlTextField->text(), server());
    EXPECT_TRUE(renewal->accessTokenTextField->text().isEmpty());
    // A refused token leaves the account as it was.
    ASSERT_TRUE(signIn(renewal.get(), {{renewal->accessTokenTextField, "bad"}}));
    ASSERT_EQ(accounts_.accounts().size(), 1);
    EXPECT_EQ(accounts_.accounts().front(), old);
    // The server knows "other" as "bob", so the renewal returns a different user. The count stays
    // at 1: the new account takes the place of the old one instead of joining it.
    ASSERT_TRUE(signIn(renewal.get(), {{renewal->accessTokenTextField, "other"}}));
    ASSERT_EQ(accounts_.accounts().size(), 1);
    EXPECT_EQ(accounts_.accounts().front()->username(), "bob");
    EXPECT_EQ(renewal->account(), accounts_.accounts().front());
    const QString key = "krel:" + server() + ".%1.accesstoken";
    // The key contains the user name, so saving bob's token does not overwrite ann's. Hers has to
    // be removed separately, or it would stay in the keyring without an account.
    EXPECT_TRUE(secretToolLookup(key.arg("ann"), "ann").isEmpty());
    EXPECT_EQ(secretToolLookup(key.arg("bob"), "bob"), R"({"token":"other"})");
}

// Renewing the token of a polled account keeps it polled, from where the polling had got to.
TEST_F(LoginSheetsTest, ARenewedTokenKeepsTheAccountsNotifications)
{
    const QUrl serverUrl = server_.url();
    // A fixed time, well away from the present, so that a renewal that started the polling afresh
    // could not match it by chance.
    const QDateTime polled = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    PrivateAccessTokenAuthentication(serverUrl, "ann", Secret("good")).save();
    // The last two arguments switch notifications on and say how far the polling had got. A first
    // sign-in to this service leaves them off, so finding them on after the renewal means they
    // were carried over.
    AccountPtr old = Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken, serverUrl,
                                     std::nullopt, "ann", std::nullopt, true, polled);
    accounts_.addOrReplace(old);
    auto renewal = opened(std::make_unique<GitHubEnterpriseLoginController>(old));
    ASSERT_TRUE(signIn(renewal.get(), {{renewal->accessTokenTextField, "good"}}));
    ASSERT_EQ(accounts_.accounts().size(), 1);
    const AccountPtr renewed = accounts_.accounts().front();
    // The account in the list is a new one. Without this check the two below would also pass if
    // the renewal had left the old account in place.
    ASSERT_NE(renewed, old);
    EXPECT_TRUE(renewed->enableNotifications());
    EXPECT_EQ(renewed->notificationsUpdatedAt(), polled);
}

TEST_F(LoginSheetsTest, APlainHttpAddressOfAnotherMachineSaysWhySignInIsOff)
{
    // One sheet goes through all the addresses in turn, so an explanation left over from an
    // unusable address would show up at the next usable one.
    auto gitea = opened(std::make_unique<GiteaLoginController>(nullptr));
    QTest::keyClicks(gitea->serverUrlTextField, "http://tea.example.com");
    EXPECT_FALSE(gitea->submitButton->isEnabled());
    EXPECT_FALSE(gitea->statusLabel->isHidden());
    EXPECT_TRUE(gitea->statusLabel->text().contains("https://"));
    gitea->serverUrlTextField->clear();
    QTest::keyClicks(gitea->serverUrlTextField, "tea.example.com"); // no scheme: said why Sign In waits
    EXPECT_FALSE(gitea->submitButton->isEnabled());
    EXPECT_TRUE(gitea->statusLabel->text().contains("https://")) << gitea->statusLabel->text().toStdString();
    gitea->serverUrlTextField->clear();
    QTest::keyClicks(gitea->serverUrlTextField, "https://tea.example.com");
    // The token is still empty: a usable address alone switches Sign In on.
    EXPECT_TRUE(gitea->submitButton->isEnabled());
    EXPECT_TRUE(gitea->statusLabel->isHidden());
    gitea->serverUrlTextField->clear();
    QTest::keyClicks(gitea->serverUrlTextField, server()); // http on this machine is fine
    EXPECT_TRUE(gitea->submitButton->isEnabled());
    EXPECT_TRUE(gitea->statusLabel->isHidden());
}

TEST_F(LoginSheetsTest, AScreenReaderFillsTheFieldsAndSignsIn)
{
    auto gitea = opened(std::make_unique<GiteaLoginController>(nullptr));
    // The text is set through the accessibility helper and not with key presses, so Submit has to
    // follow the changed text itself.
    setAccessibleText(gitea->serverUrlTextField, server());
    setAccessibleText(gitea->accessTokenTextField, "wrong");
    ASSERT_TRUE(gitea->submitButton->isEnabled());
    // One spy serves both runs, since each wait looks for a signal newer than those already
    // recorded.
    QSignalSpy ended(gitea.get(), &LoginSheet::signInEnded);
    ASSERT_TRUE(doAccessibleAction(gitea->submitButton));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_FALSE(gitea->statusLabel->isHidden());
    setAccessibleText(gitea->accessTokenTextField, "good");
    EXPECT_TRUE(gitea->statusLabel->isHidden()); // a new token hides the failure
    ASSERT_TRUE(doAccessibleAction(gitea->submitButton));
    ASSERT_TRUE(ended.wait(10000));
    ASSERT_EQ(accounts_.accounts().size(), 1);
    EXPECT_EQ(accounts_.accounts().front()->username(), "tea");

    // This sheet and the next are neither opened nor submitted; they show only that text set this
    // way enables Submit, so the token's value does not matter.
    GitHubLoginController gitHub(nullptr);
    gitHub.authenticationTypePopUpButton->setCurrentIndex(gitHub.authenticationTypePopUpButton->findData(1));
    setAccessibleText(gitHub.tokenTextField, "token");
    EXPECT_TRUE(gitHub.submitButton->isEnabled());
    BitbucketLoginController bitbucket(nullptr);
    bitbucket.authenticationTypePopUpButton->setCurrentIndex(bitbucket.authenticationTypePopUpButton->findData(1));
    setAccessibleText(bitbucket.emailTextField, "me@example.com");
    setAccessibleText(bitbucket.passwordSecureTextField, "good");
    EXPECT_TRUE(bitbucket.submitButton->isEnabled());
}

TEST_F(LoginSheetsTest, CancelWhileSigningInKeepsNothingAndATimeoutSaysSo)
{
    // The server's reply to "slow" names the user "tea", so this is where the token would be if
    // the cancelled run had kept it.
    const QString key = "krel:" + server() + ".tea.accesstoken";
    auto cancelled = opened(std::make_unique<GiteaLoginController>(nullptr));
    QTest::keyClicks(cancelled->serverUrlTextField, server());
    QTest::keyClicks(cancelled->accessTokenTextField, "slow");
    // Set up before the click, so that the message waited for below cannot be missed.
    LogCapture log(LogLevel::Info);
    // The click returns before the answer, which takes 700 ms, so the checks and the Escape key
    // below meet the sheet while it is still signing in.
    cancelled->submitButton->click();
    EXPECT_EQ(cancelled->statusLabel->text(), LoginSheet::signingInText);
    EXPECT_TRUE(cancelled->cancelButton->isEnabled());
    QTest::keyClick(cancelled.get(), Qt::Key_Escape);
    EXPECT_FALSE(cancelled->isVisible());
    EXPECT_EQ(cancelled->result.kind(), KrelSheetResult::Kind::cancel);
    // The server's late answer reaches the sign-in, which keeps nothing of it.
    ASSERT_TRUE(waitFor([&] { return log.messages().join('\n').contains("Sign-in cancelled"); }));
    EXPECT_EQ(server_.requests().size(), 1);
    EXPECT_TRUE(accounts_.accounts().isEmpty());
    // The file may be absent or hold an empty list. A second manager reads it from disk, which
    // tells what was saved apart from what accounts_ has in memory.
    EXPECT_FALSE(QFile::exists(accountsFile()) && AccountManager(accountsFile()).accounts().size() > 0);
    EXPECT_TRUE(secretToolLookup(key, "tea").isEmpty());

    auto waiting = opened(std::make_unique<GiteaLoginController>(nullptr));
    // The reply to "never" takes 4000 ms, longer than the transfer timeout, so the run ends by
    // itself within the 10 seconds that signIn allows.
    ASSERT_TRUE(signIn(waiting.get(), {{waiting->serverUrlTextField, server()}, {waiting->accessTokenTextField, "never"}}));
    EXPECT_EQ(waiting->statusLabel->text(), "The server did not answer in time");
    EXPECT_TRUE(waiting->cancelButton->isEnabled());
    EXPECT_TRUE(accounts_.accounts().isEmpty());
}

TEST_F(LoginSheetsTest, TheSameAccountUnderAnotherAddressIsRefusedAndTheTokenIsTrimmed)
{
    auto first = opened(std::make_unique<GiteaLoginController>(nullptr));
    // The server compares the token exactly, so blanks sent along with it would already fail the
    // sign-in. The keyring check then shows that the trimmed token is also the one stored.
    ASSERT_TRUE(signIn(first.get(), {{first->serverUrlTextField, server()}, {first->accessTokenTextField, "  good\t"}}));
    ASSERT_TRUE(first->account()) << first->statusLabel->text().toStdString();
    EXPECT_EQ(secretToolLookup("krel:" + server() + ".tea.accesstoken", "tea"), R"({"token":"good"})");
    const QString port = QString::number(server_.port());
    // Three spellings of the address already added: with a slash at the end, with localhost for
    // the number, and in capitals with two slashes. Each has to be recognised as the same server.
    for (const QString& address : {server() + "/", "http://localhost:" + port, "HTTP://LOCALHOST:" + port + "//"}) {
        auto again = opened(std::make_unique<GiteaLoginController>(nullptr));
        ASSERT_TRUE(signIn(again.get(), {{again->serverUrlTextField, address}, {again->accessTokenTextField, "good"}}));
        // The token is good, so the refusal comes from the account already being there and not
        // from the server.
        EXPECT_EQ(again->statusLabel->text(), LoginSheet::alreadyAddedText) << address.toStdString();
        EXPECT_TRUE(again->isVisible());
    }
    EXPECT_EQ(accounts_.accounts().size(), 1);
    // Read back from disk, so that a duplicate written to the file but absent from memory would be
    // noticed.
    EXPECT_EQ(AccountManager(accountsFile()).accounts().size(), 1);
}

TEST_F(LoginSheetsTest, AUserWithoutPictureSignsInAndARedirectElsewhereIsNamedInTheFailure)
{
    auto plain = opened(std::make_unique<GiteaLoginController>(nullptr));
    ASSERT_TRUE(signIn(plain.get(), {{plain->serverUrlTextField, server()}, {plain->accessTokenTextField, "plain"}}));
    ASSERT_TRUE(plain->account()) << plain->statusLabel->text().toStdString();
    EXPECT_EQ(plain->account()->username(), "plain");

    // Two servers on ports of their own: "moved" answers with a redirect to "elsewhere", which
    // refuses. To the client they are different origins, although both run on this machine.
    RecordingServer elsewhere([](const RecordedRequest&) { return CannedReply{401, "no", "text/plain"}; });
    RecordingServer moved([&](const RecordedRequest&) {
        return CannedReply{302, "", "", {{"Location", elsewhere.url("/api/v1/user").toEncoded()}}};
    });
    auto redirected = opened(std::make_unique<GiteaLoginController>(nullptr));
    ASSERT_TRUE(signIn(redirected.get(), {{redirected->serverUrlTextField, moved.url().toString()},
                                          {redirected->accessTokenTextField, "good"}}));
    // The text names the second server, without the path, because the 401 came from there and not
    // from the address the user typed.
    const QString expected = "The server redirected the request to " + elsewhere.url().toString()
                             + ", which answered without the credentials: HTTP Error 401";
    EXPECT_EQ(redirected->statusLabel->text(), expected);
    ASSERT_EQ(elsewhere.requests().size(), 1);
    // The token was meant for the first server, so the redirected request must arrive without it.
    EXPECT_FALSE(elsewhere.requests().front().header("Authorization"));
    // The whole text shows, over as many lines as it takes.
    QLabel* label = redirected->statusLabel;
    ASSERT_TRUE(waitFor([&] { return label->height() >= label->heightForWidth(label->width()); }));
    // Requires the text to need more than one line; for a text of a single line the wait above
    // would prove nothing about wrapping.
    EXPECT_GT(label->heightForWidth(label->width()), label->fontMetrics().height());
}

// A sign-in sent on to an address where nothing answers names that address, not only the
// server the user typed, which did answer.
TEST_F(LoginSheetsTest, ARedirectToAnAddressThatDoesNotAnswerNamesIt)
{
    QUrl gone;
    {
        // This server runs just long enough to be given a port. It is destroyed at the end of the
        // block, which leaves an address where nothing listens.
        RecordingServer closed([](const RecordedRequest&) { return CannedReply{404, "", "text/plain"}; });
        gone = closed.url("/api/v1/user");
    }
    RecordingServer moved([&](const RecordedRequest&) { return CannedReply{302, "", "", {{"Location", gone.toEncoded()}}}; });
    auto redirected = opened(std::make_unique<GiteaLoginController>(nullptr));
    ASSERT_TRUE(signIn(redirected.get(), {{redirected->serverUrlTextField, moved.url().toString()},
                                          {redirected->accessTokenTextField, "good"}}));
    // Here the whole address is named, path included, unlike the refusal in the test before, which
    // names just the server.
    EXPECT_EQ(redirected->statusLabel->text(),
              "Could not connect to server: the server redirected the request to " + gone.toString() + ", which did not answer");
    EXPECT_FALSE(redirected->account());
}

// Locks the keyring's default collection; saving into it then fails (no prompt can unlock it here).
bool lockDefaultCollection()
{
    // Talks to the Secret Service over the session bus: ReadAlias turns the name "default" into
    // the path of the collection, and Lock takes a list of such paths.
    QDBusInterface service("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service");
    const QDBusReply<QDBusObjectPath> alias = service.call("ReadAlias", QStringLiteral("default"));
    if (!alias.isValid())
        return false;
    const QDBusMessage locked = service.call("Lock", QVariant::fromValue(QList<QDBusObjectPath>{alias.value()}));
    // True means the call was answered and not turned down with an error; whether saving now fails
    // is for the caller's sign-in to show.
    return locked.type() == QDBusMessage::ReplyMessage;
}

TEST_F(LoginSheetsTest, ALockedKeyringKeepsTheRenewedAccount)
{
    // The test runs in two roles. Without the variable it prepares a private session and starts
    // this same program again for this one test; with it, it does the work below. The variable
    // also keeps the child from starting a child of its own.
    if (qEnvironmentVariableIsEmpty("KREL_PRIVATE_KEYRING")) {
        // Locked in a session and keyring of its own, so that no other test meets it locked.
        TempDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The keyring and the session keep their files and sockets in these folders, so all four
        // are moved into the temporary one. The runtime folder has to be accessible to its owner
        // alone, hence the permissions.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
            const QString folder = QString::fromStdString(home.file(name));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(name, folder);
        }
        env.insert("KREL_PRIVATE_KEYRING", "1");
        // With a display the keyring would put its unlock prompt on it and wait for an answer.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The session bus lives as long as the command. The shell starts the keyring unlocked and
        // takes over the variables it prints; "$0" is this program's path, the argument after the
        // script. With exec the program replaces the shell, so its exit code is the one reported.
        child.start("dbus-run-session",
                    {"--", "sh", "-c",
                     "eval \"$(printf krel-test | gnome-keyring-daemon --daemonize --unlock --components=secrets)\" && "
                     "export GNOME_KEYRING_CONTROL && exec \"$0\" --gtest_filter=LoginSheetsTest.ALockedKeyringKeepsTheRenewedAccount",
                     QCoreApplication::applicationFilePath()});
        // Also false if dbus-run-session could not be started, so a machine without it fails here
        // and does not skip the test.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not enough, as a filter that matches no test can give it too. If
        // this test is renamed, the filter above has to follow.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const QUrl serverUrl = server_.url();
    // The old token is saved before the collection is locked, since saving would fail afterwards.
    PrivateAccessTokenAuthentication(serverUrl, "ann", Secret("good")).save();
    AccountPtr old = Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken, serverUrl,
                                     std::nullopt, "ann", std::nullopt);
    accounts_.addOrReplace(old);
    ASSERT_TRUE(lockDefaultCollection());
    auto renewal = opened(std::make_unique<GitHubEnterpriseLoginController>(old));
    // The server accepts "other" as "bob", so the sign-in gets as far as storing the token and
    // fails there.
    ASSERT_TRUE(signIn(renewal.get(), {{renewal->accessTokenTextField, "other"}}));
    EXPECT_EQ(renewal->statusLabel->text(), LoginSheet::cannotSaveText);
    EXPECT_TRUE(renewal->isVisible());
    ASSERT_EQ(accounts_.accounts().size(), 1);
    // A renewal that cannot store its token must leave the list alone: the old account is still
    // the one entry, and "bob" has not replaced it.
    EXPECT_EQ(accounts_.accounts().front(), old);
}

} // namespace
} // namespace krel::test
