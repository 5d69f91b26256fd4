/*
 * Builds the Bitbucket sign-in form, where a choice of method switches between OAuth in the
 * browser and an e-mail address with an API token. Submitting puts the credentials into a service
 * client and gives the base sheet a bundle of steps: ask for the user, save the credentials under
 * the reported name, create the account. The token path starts that bundle directly, while the
 * OAuth path hands over a function that builds it from the token received.
 */
#include "Accounts/Login/BitbucketLoginController.h"

#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Authentication/BitbucketOAuthAuthentication.h"
#include "Hosting/Services/Bitbucket/BitbucketService.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "platform/Consts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace krel {

LoginSheet::ServiceEndpoints BitbucketLoginController::defaultEndpoints()
{
    return {Consts::bitbucketApi(), OAuthLoopbackFlow::defaultEndpoints(RemoteType::Bitbucket)};
}

BitbucketLoginController::BitbucketLoginController(AccountPtr account, QWidget* parent, ServiceEndpoints endpoints)
    : LoginSheet(std::move(account), parent), endpoints_(std::move(endpoints))
{
    setWindowTitle(QStringLiteral("Bitbucket"));
    messageLabel->setText(QStringLiteral("Bitbucket"));
    QString host = Consts::bitbucket().host();
    // Capitalises the host for the label only: `example.org` would show as `Example.org`.
    host[0] = host[0].toUpper();
    // The parameter hides the method of the same name and has already been moved from, hence
    // `this->account()`. Without an account OAuth is preselected, otherwise the method that
    // account signed in with.
    const bool oauth = !this->account() || this->account()->authenticationType() == RestServiceAuthenticationType::oAuth;
    authenticationTypePopUpButton =
        addMethodChoice(RemoteType::Bitbucket, "Log in on " + host + " (OAuth)", QStringLiteral("API Token"), oauth);
    connect(authenticationTypePopUpButton, &QComboBox::currentIndexChanged, this,
            &BitbucketLoginController::updateAuthenticationTypeControls);

    accessTokenContainer = new QWidget(contentView());
    auto* tokenForm = new QFormLayout(accessTokenContainer);
    tokenForm->setContentsMargins(0, 0, 0, 0);
    emailTextField = new QLineEdit(accessTokenContainer);
    passwordSecureTextField = new QLineEdit(accessTokenContainer);
    passwordSecureTextField->setEchoMode(QLineEdit::Password);
    tokenForm->addRow(tr("E-mail:"), emailTextField);
    tokenForm->addRow(tr("API Token:"), passwordSecureTextField);
    addRow(QString(), accessTokenContainer);
    addHint(tr("Create an API token with scopes for your Bitbucket account."), tr("Create API Token"),
            QStringLiteral("https://bitbucket.org/account/settings/"));
    hintHyperlinkLabel->setToolTip(QStringLiteral(
        "Required scopes:\n read:user:bitbucket\n read:repository:bitbucket\n read:workspace:bitbucket\n "
        "write:repository:bitbucket\n read:pullrequest:bitbucket"));

    for (QLineEdit* field : {emailTextField.data(), passwordSecureTextField.data()})
        connect(field, &QLineEdit::textChanged, this, &BitbucketLoginController::inputChanged);
    // Only the e-mail address is filled in from the account; the token has to be entered again.
    if (this->account())
        emailTextField->setText(this->account()->email().value_or(QString()));
    // Sets the first state by a direct call, which must come last because it touches the
    // container, the hint and the link created above.
    updateAuthenticationTypeControls();
}

void BitbucketLoginController::updateAuthenticationTypeControls()
{
    const bool oauth = isOAuthSelected(authenticationTypePopUpButton);
    for (QWidget* widget : {accessTokenContainer.data(), static_cast<QWidget*>(hintLabel.data()),
                            static_cast<QWidget*>(hintHyperlinkLabel.data())})
        widget->setVisible(!oauth);
    resize(480, oauth ? 150 : 220);
    fitHeightToContent();
    // Whether the input is valid depends on the chosen method, so the button has to follow each
    // switch.
    updateSubmitButton();
}

// The flag is ignored: this override clears no field and only brings visibility, size and button
// up to date.
void BitbucketLoginController::refresh(bool)
{
    updateAuthenticationTypeControls();
}

bool BitbucketLoginController::isInputValid() const
{
    // OAuth needs nothing typed here. The token method needs both fields, and one holding only
    // blanks counts as empty.
    return isOAuthSelected(authenticationTypePopUpButton)
           || (!emailTextField->text().trimmed().isEmpty() && !passwordSecureTextField->text().trimmed().isEmpty());
}

void BitbucketLoginController::submit()
{
    if (!isInputValid())
        return;
    // Copied out of the member so that the OAuth function below captures values and does not
    // depend on the sheet.
    const QUrl apiRoot = endpoints_.apiRoot;
    // Works in two stages: the first call fixes the method and e-mail address, and the function it
    // returns makes the account once the user is known. Only the token path has an address to
    // store.
    const auto created = [](RestServiceAuthenticationType type, std::optional<QString> email) {
        return [type, email](const User& user) {
            return Account::create(RemoteType::Bitbucket, type, Consts::bitbucket(), email, user.username,
                                   user.avatarUrl);
        };
    };
    if (!isOAuthSelected(authenticationTypePopUpButton)) {
        const QString email = emailTextField->text().trimmed();
        const Secret token(passwordSecureTextField->text().trimmed());
        // The user name is unknown until the service answers, so this client works with the e-mail
        // address and token alone. A second authentication, made with the reported name, is the
        // one that gets saved.
        auto service = std::make_shared<BitbucketService>(std::make_shared<RestServiceConnection>(
            apiRoot, std::make_shared<BasicAuthentication>(std::nullopt, email, token)));
        startSignIn({QStringLiteral("authenticateWithAccessToken()"), [service] { return service->user(); },
                     [email, token](const User& user) {
                         return BitbucketBasicAuthentication(email, Consts::bitbucket(), user.username, token).save();
                     },
                     created(RestServiceAuthenticationType::accessToken, email)});
        return;
    }
    // The client can only be built once the token exists, so a function is passed instead of a
    // finished bundle. It captures the client by shared pointer, which keeps it alive until the
    // user has been asked for.
    signInWithOAuth(RemoteType::Bitbucket, std::nullopt, endpoints_.oauth, [apiRoot, created](const OAuthToken& token) {
        auto service = std::make_shared<BitbucketService>(std::make_shared<RestServiceConnection>(
            apiRoot, std::make_shared<BitbucketOAuthAuthentication>(std::nullopt, std::nullopt, token)));
        return SignIn{QStringLiteral("authenticateWithOAuth()"), [service] { return service->user(); },
                      [token](const User& user) {
                          return BitbucketOAuthAuthentication(Consts::bitbucket(), user.username, token).save();
                      },
                      created(RestServiceAuthenticationType::oAuth, std::nullopt)};
    });
}

} // namespace krel
