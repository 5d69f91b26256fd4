/*
 * Fits the shared server-and-token sheet to GitLab, where one comparison with the public site's
 * address decides all that differs. Each evaluation of the input sets the heading and the hint
 * pair by it. On submit the same test picks both the account kind and the service's mode, so the
 * two agree.
 */
#include "Accounts/Login/GitLabLoginController.h"

#include "Hosting/Authentication/GitLabPrivateAccessTokenAuthentication.h"
#include "Hosting/Services/GitLab/GitLabService.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "platform/Consts.h"

#include <QLabel>

namespace krel {

GitLabLoginController::GitLabLoginController(const std::optional<QUrl>& initialServerUrl, AccountPtr account,
                                             QWidget* parent)
    : ServerTokenLoginSheet(std::move(account), initialServerUrl, parent)
{
    setWindowTitle(tr("GitLab"));
    addHint(tr("Create a personal access token with the scope api."), tr("Create Personal Access Token"),
            Consts::gitLab().toString() + QStringLiteral("/-/user_settings/personal_access_tokens?scopes=api"));
    // A virtual call made in the base constructor does not reach this class, so heading and hint
    // get their first state here, once addHint() has made the labels.
    updateSubmitButton();
}

bool GitLabLoginController::isPublicSite(const std::optional<QUrl>& url)
{
    // Whole addresses are compared as text: the public host with an extra path counts as a server.
    return url && url->toString() == Consts::gitLab().toString();
}

void GitLabLoginController::inputEvaluated(const std::optional<QUrl>& url) const
{
    const bool publicSite = isPublicSite(url);
    if (messageLabel)
        messageLabel->setText(publicSite ? QStringLiteral("GitLab") : QStringLiteral("GitLab Server"));
    if (hintLabel && hintHyperlinkLabel) {
        hintLabel->setVisible(publicSite);
        hintHyperlinkLabel->setVisible(publicSite);
    }
}

LoginSheet::SignIn GitLabLoginController::signIn(const QUrl& url, const Secret& token) const
{
    const bool server = !isPublicSite(url);
    // The user's name is not known yet; tokenSignIn() builds a second credential with address and
    // name to save.
    auto connection = std::make_shared<RestServiceConnection>(
        url, std::make_shared<GitLabPrivateAccessTokenAuthentication>(std::nullopt, std::nullopt, token));
    return tokenSignIn<GitLabPrivateAccessTokenAuthentication>(server ? RemoteType::GitLabServer : RemoteType::GitLab,
                                                               url, token,
                                                               std::make_shared<GitLabService>(connection, server));
}

} // namespace krel
