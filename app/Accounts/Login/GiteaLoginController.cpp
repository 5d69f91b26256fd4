/*
 * Fits the shared server-and-token sheet to Gitea: the hint's link follows the typed address, and
 * submitting tries the token against that server.
 */
#include "Accounts/Login/GiteaLoginController.h"

#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "Hosting/Services/Gitea/GiteaService.h"
#include "Widgets/TextFields/HyperlinkTextField.h"

#include <QLabel>

namespace krel {

// The account is copied, not moved, because the next argument reads it too.
GiteaLoginController::GiteaLoginController(AccountPtr account, QWidget* parent)
    : ServerTokenLoginSheet(account, account ? std::optional(account->serverUrl()) : std::nullopt, parent)
{
    setWindowTitle(tr("Gitea"));
    messageLabel->setText(QStringLiteral("Gitea"));
    // The link stays empty until inputEvaluated() knows a server.
    addHint(tr("Create an access token with the scopes read:user and read:repository."), tr("Create Access Token"),
            QString());
    updateSubmitButton();
}

void GiteaLoginController::inputEvaluated(const std::optional<QUrl>& url) const
{
    if (!hintLabel || !hintHyperlinkLabel)
        return;
    hintLabel->setVisible(url.has_value());
    hintHyperlinkLabel->setVisible(url.has_value());
    if (url) {
        QString base = url->toString();
        if (!base.endsWith(u'/'))
            base += u'/';
        hintHyperlinkLabel->setUrl(base + QStringLiteral("user/settings/applications"));
    }
}

LoginSheet::SignIn GiteaLoginController::signIn(const QUrl& url, const Secret& token) const
{
    auto connection = std::make_shared<RestServiceConnection>(
        url, std::make_shared<PrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token));
    // The final true turns notifications on for a new account; on a renewal startSignIn() puts the
    // previous account's setting back.
    return tokenSignIn<PrivateAccessTokenAuthentication>(RemoteType::Gitea, url, token,
                                                         std::make_shared<GiteaService>(connection), true);
}

} // namespace krel
