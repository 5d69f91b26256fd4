/*
 * Fits the shared server and token sheet to GitHub Enterprise Server, with its own parsing of the
 * typed address and a hint about the token's scopes. Address and token then become a connection, a
 * GitHub client and the steps of the sign-in.
 */
#include "Accounts/Login/GitHubEnterpriseLoginController.h"

#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "Hosting/Login/ServerAddress.h"
#include "Hosting/Services/GitHub/GitHubService.h"
#include "Widgets/TextFields/HyperlinkTextField.h"

#include <QLabel>
#include <QLineEdit>

namespace krel {

GitHubEnterpriseLoginController::GitHubEnterpriseLoginController(AccountPtr account, QWidget* parent)
    : ServerTokenLoginSheet(account, account ? std::optional(account->serverUrl()) : std::nullopt, parent)
{
    setWindowTitle(tr("GitHub Enterprise Server"));
    messageLabel->setText(QStringLiteral("GitHub Enterprise Server"));
    addHint(tr("Create a personal access token on your server with the scopes repo, user and notifications."),
            QString(), QString());
    // The hint was given no link, as the token page lies on the user's own server, so the empty
    // link label is hidden.
    hintHyperlinkLabel->hide();
    updateSubmitButton();
}

std::optional<QUrl> GitHubEnterpriseLoginController::serverUrl() const
{
    return ServerAddress::parseEnterprise(serverUrlTextField->text());
}

LoginSheet::SignIn GitHubEnterpriseLoginController::signIn(const QUrl& url, const Secret& token) const
{
    auto connection = std::make_shared<RestServiceConnection>(
        url, std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token));
    // Uses the same client class as the GitHub sign-in, which passes false where this passes true.
    return tokenSignIn<PrivateAccessTokenAuthentication>(RemoteType::GitHubEnterprise, url, token,
                                                         std::make_shared<GitHubService>(connection, true));
}

} // namespace krel
