#include "Accounts/Login/ServerTokenLoginSheet.h"

#include "Hosting/Login/ServerAddress.h"

#include <QLineEdit>

namespace krel {

ServerTokenLoginSheet::ServerTokenLoginSheet(AccountPtr account, const std::optional<QUrl>& initialServerUrl,
                                             QWidget* parent)
    : LoginSheet(std::move(account), parent)
{
    serverUrlTextField = addTextField(tr("Server URL:"), false, QStringLiteral("https://"));
    serverUrlTextField->setText(initialServerUrl ? initialServerUrl->toString() : QString());
    accessTokenTextField = addTextField(tr("Access Token:"), true);
}

std::optional<QUrl> ServerTokenLoginSheet::serverUrl() const
{
    return ServerAddress::parse(serverUrlTextField->text());
}

bool ServerTokenLoginSheet::isInputValid() const
{
    const auto url = serverUrl();
    inputEvaluated(url);
    return url.has_value();
}

void ServerTokenLoginSheet::submit()
{
    const auto url = serverUrl();
    if (!url)
        return;
    startSignIn(signIn(*url, Secret(accessTokenTextField->text().trimmed())));
}

} // namespace krel
