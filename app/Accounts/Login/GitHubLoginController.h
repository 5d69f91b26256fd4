#pragma once

#include "Accounts/Login/LoginSheet.h"

namespace krel {

// Signs in to GitHub in the browser (once the application has an OAuth client) or with a
// personal access token.
class GitHubLoginController : public LoginSheet {
    Q_OBJECT
public:
    static ServiceEndpoints defaultEndpoints();

    explicit GitHubLoginController(AccountPtr account, QWidget* parent = nullptr, ServiceEndpoints endpoints = defaultEndpoints());

    QPointer<QComboBox> authenticationTypePopUpButton;
    QPointer<QWidget> oauthContainer;
    QPointer<QLineEdit> loginTextField;
    QPointer<QWidget> tokenContainer;
    QPointer<QLineEdit> tokenTextField;

    bool isInputValid() const override;
    void refresh(bool keepInput) override;
    void submit() override;

private:
    void updateAuthenticationTypeControls();
    SignIn signIn(RestServiceAuthenticationType type, const Secret& token) const;

    ServiceEndpoints endpoints_;
};

} // namespace krel
