#pragma once

#include "Accounts/Login/LoginSheet.h"
#include "platform/Secret.h"

#include <QUrl>

#include <optional>

namespace krel {

class GitRestService;

// A login sheet for a server of the user's choice: its address and an access token, tried as
// typed. Submit needs a usable address only; the server answers an empty token.
class ServerTokenLoginSheet : public LoginSheet {
    Q_OBJECT
public:
    QPointer<QLineEdit> serverUrlTextField;
    QPointer<QLineEdit> accessTokenTextField;

    bool isInputValid() const override;
    void submit() override;

protected:
    ServerTokenLoginSheet(AccountPtr account, const std::optional<QUrl>& initialServerUrl, QWidget* parent);
    // The address the sheet would sign in to; none while unusable.
    virtual std::optional<QUrl> serverUrl() const;
    // Runs after every change of the input (the hint pair follows the address).
    virtual void inputEvaluated(const std::optional<QUrl>& url) const { (void)url; }
    virtual SignIn signIn(const QUrl& url, const Secret& token) const = 0;

    // The common run: the service asks for the user, `Credential` keeps the token.
    template <class Credential>
    static SignIn tokenSignIn(RemoteType kind, const QUrl& url, const Secret& token,
                              std::shared_ptr<GitRestService> service, bool notifications = false)
    {
        return SignIn{QStringLiteral("submit(_:)"), [service] { return service->user(); },
                      [url, token](const User& user) { return Credential(url, user.username, token).save(); },
                      [kind, url, notifications](const User& user) {
                          return Account::create(kind, RestServiceAuthenticationType::accessToken, url, std::nullopt,
                                                 user.username, user.avatarUrl, notifications);
                      }};
    }
};

} // namespace krel
