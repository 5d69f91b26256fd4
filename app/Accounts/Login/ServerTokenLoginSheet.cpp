#include "Accounts/Login/ServerTokenLoginSheet.h"

#include "Hosting/Login/ServerAddress.h"

#include <QLineEdit>

namespace krel {

ServerTokenLoginSheet::ServerTokenLoginSheet(AccountPtr account, const std::optional<QUrl>& initialServerUrl,
                                             QWidget* parent)
    : LoginSheet(std::move(account), parent)
{
    serverUrlTextField = addTextField(tr("Server URL:"), false, QStringLiteral("https://"));
    // Without a word the user cannot tell why Sign In stays off.
    connect(serverUrlTextField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const QString problem = ServerAddress::problem(text); !problem.isEmpty())
            setStatus(SheetStatus::warning, problem);
    });
    serverUrlTextField->setText(initialServerUrl ? initialServerUrl->toString() : QString());
    accessTokenTextField = addTextField(tr("Access Token:"), true);
    // With the server known, as when a token is renewed, the token is what the user types next.
    if (!serverUrlTextField->text().isEmpty())
        accessTokenTextField->setFocus();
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
