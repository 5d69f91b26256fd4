/*
 * Builds the GitHub sign-in form, which shows either a login field for OAuth or a token field,
 * depending on the chosen method. Both methods end in the same bundle of steps, made by signIn():
 * ask the service for the user, save the token under the reported name, create the account. A
 * typed token goes into it directly, while OAuth first has to obtain one and builds the bundle
 * afterwards.
 */
#include "Accounts/Login/GitHubLoginController.h"

#include "Hosting/Authentication/GitHubAccessTokenAuthentication.h"
#include "Hosting/Services/GitHub/GitHubService.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "platform/Consts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace krel {

LoginSheet::ServiceEndpoints GitHubLoginController::defaultEndpoints()
{
    return {Consts::gitHubApi(), OAuthLoopbackFlow::defaultEndpoints(RemoteType::GitHub)};
}

GitHubLoginController::GitHubLoginController(AccountPtr account, QWidget* parent, ServiceEndpoints endpoints)
    : LoginSheet(std::move(account), parent), endpoints_(std::move(endpoints))
{
    setWindowTitle(QStringLiteral("GitHub"));
    messageLabel->setText(QStringLiteral("GitHub"));
    // The parameter was moved into the base class, so the account is read through the method.
    // Without one OAuth is preselected, otherwise the method that account used.
    const bool oauth = !this->account() || this->account()->authenticationType() == RestServiceAuthenticationType::oAuth;
    authenticationTypePopUpButton = addMethodChoice(RemoteType::GitHub, "Log in on " + Consts::gitHub().host() + " (OAuth)",
                                                    QStringLiteral("Personal Access Token"), oauth);
    connect(authenticationTypePopUpButton, &QComboBox::currentIndexChanged, this,
            &GitHubLoginController::updateAuthenticationTypeControls);

    // Each method has its own container, so switching only hides a field and what was typed in it
    // is still there on switching back.
    oauthContainer = new QWidget(contentView());
    auto* oauthForm = new QFormLayout(oauthContainer);
    oauthForm->setContentsMargins(0, 0, 0, 0);
    loginTextField = new QLineEdit(oauthContainer);
    oauthForm->addRow(tr("Login:"), loginTextField);
    addRow(QString(), oauthContainer);

    tokenContainer = new QWidget(contentView());
    auto* tokenForm = new QFormLayout(tokenContainer);
    tokenForm->setContentsMargins(0, 0, 0, 0);
    tokenTextField = new QLineEdit(tokenContainer);
    tokenTextField->setEchoMode(QLineEdit::Password);
    tokenForm->addRow(tr("Token:"), tokenTextField);
    addRow(QString(), tokenContainer);
    addHint(tr("Create a token with the scopes repo, user, admin:public_key, notifications and workflow."),
            tr("Create Personal Access Token"),
            Consts::gitHub().toString()
                + QStringLiteral("/settings/tokens/new?scopes=repo,user,admin:public_key,notifications,workflow"));

    for (QLineEdit* field : {loginTextField.data(), tokenTextField.data()})
        connect(field, &QLineEdit::textChanged, this, &GitHubLoginController::inputChanged);
    // Only the login is filled in from the account; a token has to be typed anew.
    if (this->account())
        loginTextField->setText(this->account()->username());
    // Called last because it touches both containers and the hint, which must exist by then.
    updateAuthenticationTypeControls();
}

void GitHubLoginController::updateAuthenticationTypeControls()
{
    const bool oauth = isOAuthSelected(authenticationTypePopUpButton);
    tokenContainer->setVisible(!oauth);
    hintLabel->setVisible(!oauth);
    hintHyperlinkLabel->setVisible(!oauth);
    oauthContainer->setVisible(oauth);
    resize(500, oauth ? 180 : 195);
    fitHeightToContent();
    updateSubmitButton();
}

// The flag is ignored: no field is cleared here, whatever the caller asks to keep.
void GitHubLoginController::refresh(bool)
{
    updateAuthenticationTypeControls();
}

bool GitHubLoginController::isInputValid() const
{
    // Only the field of the chosen method counts: with OAuth a filled token field does not make up
    // for an empty login, nor the other way round.
    const QLineEdit* field = isOAuthSelected(authenticationTypePopUpButton) ? loginTextField : tokenTextField;
    return !field->text().trimmed().isEmpty();
}

// Serves both methods; `type` changes just the step's label and the method recorded in the
// account. The connection, the client and the way the token is saved are the same.
LoginSheet::SignIn GitHubLoginController::signIn(RestServiceAuthenticationType type, const Secret& token) const
{
    auto connection = std::make_shared<RestServiceConnection>(
        endpoints_.apiRoot, std::make_shared<GitHubAccessTokenAuthentication>(Consts::gitHub(), std::nullopt, token));
    auto service = std::make_shared<GitHubService>(connection, false);
    return SignIn{type == RestServiceAuthenticationType::oAuth ? QStringLiteral("authenticateWithOAuth()")
                                                               : QStringLiteral("authenticateWithAccessToken()"),
                  [service] { return service->user(); },
                  [token](const User& user) {
                      // The first authentication had no user name. This one is made with the name
                      // the service reports, so the token is stored under that and not under the
                      // login typed in the form.
                      return GitHubAccessTokenAuthentication(Consts::gitHub(), user.username, token).save();
                  },
                  [type](const User& user) {
                      return Account::create(RemoteType::GitHub, type, Consts::gitHub(), std::nullopt, user.username,
                                             user.avatarUrl);
                  }};
}

void GitHubLoginController::submit()
{
    if (!isInputValid())
        return;
    if (!isOAuthSelected(authenticationTypePopUpButton)) {
        startSignIn(signIn(RestServiceAuthenticationType::accessToken, Secret(tokenTextField->text().trimmed())));
        return;
    }
    // The function captures `this`, since signIn() reads the API root from the sheet, so it may
    // run only while the sheet exists. The typed login goes to the OAuth flow alone; the account
    // takes its name from the service's answer.
    signInWithOAuth(RemoteType::GitHub, loginTextField->text().trimmed(), endpoints_.oauth,
                    [this](const OAuthToken& token) { return signIn(RestServiceAuthenticationType::oAuth, token.token); });
}

} // namespace krel
