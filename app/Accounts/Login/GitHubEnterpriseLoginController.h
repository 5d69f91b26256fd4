#pragma once

#include "Accounts/Login/ServerTokenLoginSheet.h"

namespace krel {

// Signs in to a GitHub Enterprise Server with an access token.
class GitHubEnterpriseLoginController : public ServerTokenLoginSheet {
    Q_OBJECT
public:
    explicit GitHubEnterpriseLoginController(AccountPtr account, QWidget* parent = nullptr);

protected:
    std::optional<QUrl> serverUrl() const override;
    SignIn signIn(const QUrl& url, const Secret& token) const override;
};

} // namespace krel
