#pragma once

#include "Accounts/Login/ServerTokenLoginSheet.h"

namespace krel {

// Signs in to GitLab, or to a GitLab Server: exactly the public site's address makes a GitLab
// account, any other address a GitLab Server one.
class GitLabLoginController : public ServerTokenLoginSheet {
    Q_OBJECT
public:
    GitLabLoginController(const std::optional<QUrl>& initialServerUrl, AccountPtr account, QWidget* parent = nullptr);

    static bool isPublicSite(const std::optional<QUrl>& url);

protected:
    // The heading names the kind; the hint pair shows for the public site only.
    void inputEvaluated(const std::optional<QUrl>& url) const override;
    SignIn signIn(const QUrl& url, const Secret& token) const override;
};

} // namespace krel
