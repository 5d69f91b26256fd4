#include "Accounts/Login/ServerTokenLoginSheet.h"

#include "Hosting/Login/ServerAddress.h"

#include <QLineEdit>

namespace krel {

ServerTokenLoginSheet::ServerTokenLoginSheet(AccountPtr account, const std::optional<QUrl>& initialServerUrl,
                                             QWidget* parent)
    : LoginSheet(std::move(account), parent)
{
    serverUrlTextField = addTextField(tr("Server URL:"), false, QStringLiteral("https://"));
    // Sign In stays off for plain http to another machine; without a word the user cannot tell why.
    connect(serverUrlTextField, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QUrl typed(text, QUrl::StrictMode);
        if (typed.scheme().toLower() == u"http" && !typed.host().isEmpty() && !serverUrl())
            setStatus(SheetStatus::warning, tr("Use an https:// address: over http the token would cross the network unencrypted."));
    });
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
