#pragma once

#include "Accounts/Login/ServerTokenLoginSheet.h"

namespace krel {

// Signs in to a Gitea server with an access token; the new account shows notifications.
class GiteaLoginController : public ServerTokenLoginSheet {
    Q_OBJECT
public:
    explicit GiteaLoginController(AccountPtr account, QWidget* parent = nullptr);

protected:
    // The hint links to the server's token page while the address is usable.
    void inputEvaluated(const std::optional<QUrl>& url) const override;
    SignIn signIn(const QUrl& url, const Secret& token) const override;
};

} // namespace krel
