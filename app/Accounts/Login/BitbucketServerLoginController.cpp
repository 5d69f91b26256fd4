/*
 * Fits the shared server and token sheet to Bitbucket Server: an existing account supplies its
 * address, and a submitted address and token become a connection, a service client and the steps
 * of the sign-in.
 */
#include "Accounts/Login/BitbucketServerLoginController.h"

#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "Hosting/Services/BitbucketServer/BitbucketServerService.h"

#include <QLabel>

namespace krel {

BitbucketServerLoginController::BitbucketServerLoginController(AccountPtr account, QWidget* parent)
    : ServerTokenLoginSheet(account, account ? std::optional(account->serverUrl()) : std::nullopt, parent)
{
    setWindowTitle(tr("Bitbucket Server"));
    messageLabel->setText(QStringLiteral("Bitbucket Server"));
    updateSubmitButton();
}

LoginSheet::SignIn BitbucketServerLoginController::signIn(const QUrl& url, const Secret& token) const
{
    // The user name is not known before the service answers, so this authentication starts with
    // the token alone.
    auto connection = std::make_shared<RestServiceConnection>(
        url, std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token));
    return tokenSignIn<PrivateAccessTokenAuthentication>(RemoteType::BitbucketServer, url, token,
                                                         std::make_shared<BitbucketServerService>(connection));
}

} // namespace krel
